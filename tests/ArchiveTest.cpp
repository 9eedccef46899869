// The station archive on both engines: a frame stored once, read back in time
// order with its origin, its values in columns named as the CSV's, the
// schema's version, the share queue, and what survives a reopening.
#include "archive/Archive.h"
#include "output/CsvWriter.h"
#include "tests/support/FrameLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPostgres.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// 2026-12-12T10:00:00Z.
const QDateTime kT0(QDate(2026, 12, 12), QTime(10, 0), QTimeZone::utc());

struct EngineCase {
    const char* name;
    bool server;  // PostgreSQL; else an SQLite file
    friend void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }
};

class ArchiveTest : public testing::TestWithParam<EngineCase> {
protected:
    // A new, empty archive's target; "" (and the test failed) when there is
    // none.
    QString NewTarget() {
        if (!GetParam().server)
            return dir_.filePath(QStringLiteral("station%1/archive.sqlite").arg(++count_));
        TestPostgres& server = TestPostgresEnvironment::Server();
        if (!server.Error().isEmpty()) {
            ADD_FAILURE() << "the test's PostgreSQL server did not start: " << server.Error().toStdString();
            return {};
        }
        QString error;
        const QString url = server.NewDatabase(error);
        if (url.isEmpty()) ADD_FAILURE() << "no new database: " << error.toStdString();
        return url;
    }
    static std::unique_ptr<Archive> OpenArchive(const QString& target) {
        QString error;
        std::unique_ptr<Archive> archive = Archive::Open(target, error);
        EXPECT_TRUE(archive) << error.toStdString();
        return archive;
    }
    // A connection of the test's own to the archive at `target`, as any SQL
    // user would make it; removed with the test.
    QSqlDatabase Connect(const QString& target) {
        const QString name = QStringLiteral("archive-test-%1").arg(++count_);
        connections_ << name;
        QSqlDatabase db;
        if (!GetParam().server) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(target);
        } else {
            const QUrl url(target);
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host")));
            db.setUserName(url.userName());
            db.setDatabaseName(url.path().mid(1));
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        return db;
    }
    void TearDown() override {
        for (const QString& name : connections_) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }

private:
    QTemporaryDir dir_;
    int count_ = 0;
    QStringList connections_;
};

// A frame as a reader hands it over.
struct Heard {
    int frame;  // FrameLines::Frame(frame)
    qint64 ms;  // after kT0; -1: no time
    const char* station;
    const char* source;
    qint64 line;
    std::vector<float> confidence = {};
};

bool Store(Archive& archive, const Heard& heard, bool share = false) {
    const QString text = FrameLines::Frame(heard.frame);
    FrameOrigin origin;
    origin.line = heard.line;
    if (heard.ms >= 0) origin.time = kT0.addMSecs(heard.ms);
    const QString source = QString::fromUtf8(heard.source);
    const QString station = QString::fromUtf8(heard.station);
    const bool stored = archive.Store({text, origin, heard.confidence, source, station}, share);
    EXPECT_TRUE(stored) << archive.ErrorString().toStdString();
    return stored;
}

// A frame as Read hands it over.
struct Back {
    QString text;
    FrameOrigin origin;
    QString source;
    QString station;
    std::vector<float> confidence;
    bool operator==(const Back&) const = default;
    friend void PrintTo(const Back& r, std::ostream* os) {
        *os << r.text.toStdString() << " #" << r.origin.number << " line " << r.origin.line << " "
            << r.origin.time.toString(Qt::ISODateWithMs).toStdString() << " " << r.source.toStdString() << " "
            << r.station.toStdString() << " (" << r.confidence.size() << " confidences)";
    }
};

class ReadAll : public FrameSink {
public:
    void Frame(const FrameRecord& frame) override {
        read.push_back({frame.text.toString(),
                        frame.origin,
                        frame.source.toString(),
                        frame.station.toString(),
                        {frame.confidence.begin(), frame.confidence.end()}});
    }
    std::vector<Back> read;
};

std::vector<Back> ReadBack(Archive& archive, const Archive::Query& query = {}) {
    ReadAll all;
    EXPECT_TRUE(archive.Read(query, all)) << archive.ErrorString().toStdString();
    return all.read;
}

// What Read gives for `heard` as the `number`th frame.
Back AsRead(const Heard& heard, qint64 number) {
    FrameOrigin origin{number, heard.line, heard.ms >= 0 ? kT0.addMSecs(heard.ms) : QDateTime()};
    return {FrameLines::Frame(heard.frame), origin, QString::fromUtf8(heard.source),
            QString::fromUtf8(heard.station), heard.confidence};
}

struct CopyCase {
    const char* name;
    Heard first;
    Heard second;
    bool copy;  // the second is a copy of the first: one row
};

const CopyCase kCopyCases[] = {
    {"SameFrameWithin2s", {1, 0, "DL1ABC", "pass.txt", 3}, {1, 1500, "DL1ABC", "pass.wav", 9}, true},
    {"SameFrame2sLater", {1, 0, "DL1ABC", "pass.txt", 3}, {1, 2000, "DL1ABC", "pass.txt", 3}, true},
    {"SameFrame2sEarlier", {1, 2000, "DL1ABC", "pass.txt", 3}, {1, 0, "DL1ABC", "pass.txt", 3}, true},
    {"SameFrame3sApart", {1, 0, "DL1ABC", "pass.txt", 3}, {1, 3000, "DL1ABC", "pass.txt", 3}, false},
    {"OtherStation", {1, 0, "DL1ABC", "pass.txt", 3}, {1, 0, "OK2XYZ", "pass.txt", 3}, false},
    {"OtherFrame", {1, 0, "DL1ABC", "pass.txt", 3}, {2, 0, "DL1ABC", "pass.txt", 3}, false},
    {"NoStationTwice", {1, 0, "", "pass.txt", 3}, {1, 500, "", "pass.txt", 3}, true},
    {"NoTimeSameSourceAndLine", {1, -1, "DL1ABC", "pass.txt", 3}, {1, -1, "DL1ABC", "pass.txt", 3}, true},
    {"NoTimeOtherLine", {1, -1, "DL1ABC", "pass.txt", 3}, {1, -1, "DL1ABC", "pass.txt", 4}, false},
    {"NoTimeOtherSource", {1, -1, "DL1ABC", "pass.txt", 3}, {1, -1, "DL1ABC", "pass2.txt", 3}, false},
    {"NoTimeOtherStation", {1, -1, "DL1ABC", "pass.txt", 3}, {1, -1, "", "pass.txt", 3}, false},
    {"TimedThenNoTime", {1, 0, "DL1ABC", "pass.txt", 3}, {1, -1, "DL1ABC", "pass.txt", 3}, false},
};

TEST_P(ArchiveTest, StoresEachReceptionOnce) {
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        const QString target = NewTarget();
        ASSERT_FALSE(target.isEmpty());
        const std::unique_ptr<Archive> archive = OpenArchive(target);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(Store(*archive, c.first));
        ASSERT_TRUE(Store(*archive, c.second));
        std::vector<Back> expected{AsRead(c.first, 1)};
        if (!c.copy) expected.push_back(AsRead(c.second, 2));
        if (!c.copy && c.second.ms >= 0 && (c.first.ms < 0 || c.second.ms < c.first.ms))
            expected = {AsRead(c.second, 1), AsRead(c.first, 2)};
        EXPECT_EQ(ReadBack(*archive), expected);
    }
}

TEST_P(ArchiveTest, ReadsInTimeOrderWithFilters) {
    const QString target = NewTarget();
    ASSERT_FALSE(target.isEmpty());
    const std::unique_ptr<Archive> archive = OpenArchive(target);
    ASSERT_TRUE(archive);
    // In the order stored; read back by time, those without one last.
    const Heard a{1, 5000, "DL1ABC", "pass.txt", 1, {0.5f, 1.0f, 0.25f}};
    const Heard b{2, 1000, "DL1ABC", "pass.txt", 2};
    const Heard c{3, -1, "DL1ABC", "old.txt", 7};
    const Heard d{4, 3000, "OK2XYZ", "listen", 0};
    const Heard e{5, -1, "DL1ABC", "old.txt", 2};
    for (const Heard& heard : {a, b, c, d, e}) ASSERT_TRUE(Store(*archive, heard));

    struct FilterCase {
        const char* name;
        Archive::Query query;
        std::vector<Heard> expected;
    };
    const FilterCase cases[] = {
        {"All", {}, {b, d, a, c, e}},
        {"Since", {kT0.addMSecs(3000), std::nullopt, {}}, {d, a}},
        {"Until", {std::nullopt, kT0.addMSecs(3000), {}}, {b, d}},
        {"SinceAndUntil", {kT0.addMSecs(2000), kT0.addMSecs(4000), {}}, {d}},
        {"Station", {std::nullopt, std::nullopt, QStringLiteral("DL1ABC")}, {b, a, c, e}},
        {"StationSince", {kT0.addMSecs(2000), std::nullopt, QStringLiteral("DL1ABC")}, {a}},
        {"NoSuchStation", {std::nullopt, std::nullopt, QStringLiteral("G0AAA")}, {}},
    };
    for (const FilterCase& filter : cases) {
        SCOPED_TRACE(filter.name);
        std::vector<Back> expected;
        for (const Heard& heard : filter.expected)
            expected.push_back(AsRead(heard, qint64(expected.size()) + 1));
        EXPECT_EQ(ReadBack(*archive, filter.query), expected);
    }
}

TEST_P(ArchiveTest, KeepsValuesInColumnsNamedAsTheCsv) {
    const QString target = NewTarget();
    ASSERT_FALSE(target.isEmpty());
    const QString frame = FrameLines::FrameWithStatus(7, QStringLiteral("1E05"));
    {
        const std::unique_ptr<Archive> archive = OpenArchive(target);
        ASSERT_TRUE(archive);
        FrameOrigin origin{1, 12, kT0.addMSecs(67250)};
        ASSERT_TRUE(archive->Store({frame, origin, {}, u"pass.txt", u"DL1ABC"}, false));
    }
    // The CSV's own row of the frame: every column but the frame number has
    // its column in the archive, with the same value.
    const QList<QByteArray> names = QByteArray::fromStdString(CsvWriter::Header()).trimmed().split(',');
    char row[CsvWriter::kMaxRow];
    CsvWriter writer;
    const QList<QByteArray> cells =
        QByteArray(row, writer.AppendRow(row, 1, frame) - row).trimmed().split(',');
    ASSERT_EQ(names.size(), cells.size());

    QSqlDatabase db = Connect(target);
    QSqlQuery version(db);
    ASSERT_TRUE(version.exec(QStringLiteral("SELECT version FROM schema_version")))
        << version.lastError().text().toStdString();
    ASSERT_TRUE(version.next());
    EXPECT_EQ(version.value(0).toInt(), 1);
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT * FROM frames"))) << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    const QSqlRecord stored = query.record();
    EXPECT_EQ(stored.value(QStringLiteral("time_utc")).toString(), u"2026-12-12T10:01:07.250Z");
    EXPECT_EQ(stored.value(QStringLiteral("time_ms")).toLongLong(), kT0.addMSecs(67250).toMSecsSinceEpoch());
    EXPECT_EQ(stored.value(QStringLiteral("station")).toString(), u"DL1ABC");
    EXPECT_EQ(stored.value(QStringLiteral("source")).toString(), u"pass.txt");
    EXPECT_EQ(stored.value(QStringLiteral("line")).toLongLong(), 12);
    EXPECT_EQ(stored.value(QStringLiteral("frame_text")).toString(), frame);
    EXPECT_TRUE(stored.value(QStringLiteral("share_state")).isNull());
    for (qsizetype i = 1; i < names.size() - 1; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(stored.contains(name));
        const QVariant value = stored.value(name);
        bool number = false;
        const double csvNumber = cells[i].toDouble(&number);
        if (number && value.typeId() == QMetaType::Double) EXPECT_EQ(value.toDouble(), csvNumber);
        else EXPECT_EQ(value.toString(), QString::fromUtf8(cells[i]));
    }
    EXPECT_FALSE(query.next());

    // An archive made by a later program is left alone.
    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE schema_version SET version = 2")));
    QString error;
    EXPECT_FALSE(Archive::Open(target, error));
    EXPECT_TRUE(error.contains(u"newer")) << error.toStdString();
}

TEST_P(ArchiveTest, QueueSendsEachFrameOnceAcrossReopening) {
    const QString target = NewTarget();
    ASSERT_FALSE(target.isEmpty());
    const QDateTime now = kT0.addDays(1);
    {
        const std::unique_ptr<Archive> archive = OpenArchive(target);
        ASSERT_TRUE(archive);
        for (const Heard& heard :
             {Heard{3, 3000, "DL1ABC", "pass.txt", 3}, Heard{1, 1000, "DL1ABC", "pass.txt", 1},
              Heard{2, 2000, "DL1ABC", "pass.txt", 2}})
            ASSERT_TRUE(Store(*archive, heard, true));
        // Neither a frame without a time nor one stored without sharing waits.
        ASSERT_TRUE(Store(*archive, {4, -1, "DL1ABC", "pass.txt", 4}, true));
        ASSERT_TRUE(Store(*archive, {5, 5000, "DL1ABC", "pass.txt", 5}, false));
        // A copy does not wait twice.
        ASSERT_TRUE(Store(*archive, {1, 1200, "DL1ABC", "pass.wav", 1}, true));

        ShareQueue& queue = archive->Queue();
        EXPECT_EQ(queue.Count().waiting, 3);
        // Another station sharing from the same archive gets none of them.
        EXPECT_TRUE(queue.Due(now, 10, QStringLiteral("OK2XYZ")).empty());
        const std::vector<ShareQueue::Item> due = queue.Due(now, 10, QStringLiteral("DL1ABC"));
        ASSERT_EQ(due.size(), 3u) << queue.ErrorString().toStdString();
        const QString frames[] = {FrameLines::Frame(1), FrameLines::Frame(2), FrameLines::Frame(3)};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(due[i].frameText, frames[i]);
            EXPECT_EQ(due[i].timeUtc, kT0.addMSecs(1000 * (i + 1)));
            EXPECT_EQ(due[i].attempts, 0);
            EXPECT_EQ(due[i].station, u"DL1ABC");
        }
        EXPECT_EQ(queue.Due(now, 1, QStringLiteral("DL1ABC")).size(), 1u);
        ASSERT_TRUE(queue.Taken(due[0].id)) << queue.ErrorString().toStdString();
        ASSERT_TRUE(queue.Refused(due[1].id, QStringLiteral("bad frame")))
            << queue.ErrorString().toStdString();
        ASSERT_TRUE(queue.Retry(due[2].id, now.addSecs(60), QStringLiteral("no answer")))
            << queue.ErrorString().toStdString();
        // Taken and refused are final.
        EXPECT_FALSE(queue.Taken(due[0].id));
        EXPECT_FALSE(queue.Retry(due[1].id, now, QStringLiteral("again")));
        EXPECT_TRUE(queue.Due(now, 10, QStringLiteral("DL1ABC")).empty());
    }
    const std::unique_ptr<Archive> archive = OpenArchive(target);
    ASSERT_TRUE(archive);
    ShareQueue& queue = archive->Queue();
    const ShareQueue::Counts counts = queue.Count();
    EXPECT_EQ(counts.waiting, 1);
    EXPECT_EQ(counts.taken, 1);
    EXPECT_EQ(counts.refused, 1);
    EXPECT_TRUE(queue.Due(now.addSecs(59), 10, QStringLiteral("DL1ABC")).empty());
    const std::vector<ShareQueue::Item> due = queue.Due(now.addSecs(60), 10, QStringLiteral("DL1ABC"));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].frameText, FrameLines::Frame(3));
    EXPECT_EQ(due[0].attempts, 1);
    // The frames themselves are all there.
    EXPECT_EQ(ReadBack(*archive).size(), 5u);

    QSqlDatabase db = Connect(target);
    QSqlQuery answers(db);
    ASSERT_TRUE(answers.exec(QStringLiteral("SELECT share_answer FROM frames WHERE share_state IS NOT NULL "
                                            "ORDER BY time_ms")));
    QStringList kept;
    while (answers.next()) kept << answers.value(0).toString();
    EXPECT_EQ(kept, (QStringList{{}, QStringLiteral("bad frame"), QStringLiteral("no answer")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveTest,
                         testing::Values(EngineCase{"SQLite", false}, EngineCase{"PostgreSQL", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Targets that are no archive: the reason, never a half-made archive.
TEST(ArchiveOpenTest, SaysWhyItCannotOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile text(dir.filePath(QStringLiteral("pass.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'Z'));
    text.close();
    struct OpenCase {
        const char* name;
        QString target;
        const char* reason;  // what the error holds
    };
    const OpenCase cases[] = {
        {"Folder", dir.path(), "folder"},
        {"NotAnArchive", text.fileName(), "not a database"},
        {"NoServer",
         QStringLiteral("postgresql://zorv@/archive?host=") + dir.filePath(QStringLiteral("none")),
         "connect"},
        {"NotAUrl", QStringLiteral("postgresql://zorv:secret@[bad/archive"), "not a valid URL"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(Archive::Open(c.target, error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << error.toStdString();
        EXPECT_FALSE(error.contains(u"secret")) << error.toStdString();
    }
    EXPECT_EQ(QFileInfo(text.fileName()).size(), 4096);
}

TEST(ArchiveOpenTest, ShownTargetHidesThePassword) {
    EXPECT_EQ(Archive::Shown(QStringLiteral("postgresql://zorv:secret@db.example:5433/archive")),
              u"postgresql://zorv@db.example:5433/archive");
    EXPECT_EQ(Archive::Shown(QStringLiteral("postgresql://zorv:secret@[bad/archive")),
              u"postgresql://zorv@[bad/archive");
    EXPECT_EQ(Archive::Shown(QStringLiteral("/home/op/archive.sqlite")), u"/home/op/archive.sqlite");
}

}  // namespace
