// zorv1-decode --archive and --from-archive as processes, on both engines: a
// log read twice, followed and read by the anywhere rule is one set of rows,
// each run prints what it prints without the archive, and the archive gives
// the same CSV back from SQLite and from PostgreSQL.
#include "archive/Archive.h"
#include "tests/support/BatchRun.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FrameLines.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPostgres.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kTimeless = QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt");
const QString kTimed = QStringLiteral(ZORV_SOURCE_DIR "/tests/data/real-logs/mixed-times.txt");

// The rows of a CSV, header first.
QList<QByteArray> Rows(const QByteArray& csv) {
    QList<QByteArray> rows = csv.split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    return rows;
}

// `args` with and without `archiveArgs`: the same output, both runs fine.
void DecodeIntoArchive(const QStringList& args, const QStringList& archiveArgs) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    const BatchRun plain = RunBatchDecoder(args);
    const BatchRun kept = RunBatchDecoder(archiveArgs + args);
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_EQ(kept.out, plain.out);
    EXPECT_EQ(kept.err, plain.err);
}

// zorv1-decode --follow with `args` until it has written `rows` rows (header
// included), then ended as a kill ends it.
QByteArray Follow(const QStringList& args, qsizetype rows) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    QProcess process;
    process.start(QStringLiteral(ZORV_DECODE_BINARY), QStringList{QStringLiteral("--follow")} + args);
    EXPECT_TRUE(process.waitForStarted());
    QByteArray out;
    const QDeadlineTimer deadline(30000);
    while (out.count('\n') < rows && !deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    process.terminate();
    EXPECT_TRUE(process.waitForFinished(10000));
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return out;
}

// `rows` (header first) as the archive writes them: station and source after
// time_utc.
QList<QByteArray> WithStation(QList<QByteArray> rows, const QByteArray& station, const QString& source) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qsizetype comma = rows[i].indexOf(',');
        rows[i].insert(comma, i == 0 ? QByteArray(",station,source") : "," + station + "," + source.toUtf8());
    }
    return rows;
}

// The CSV --from-archive gives for the timed log's frames: the --anywhere
// rows in time order, those without a time last, numbered anew.
QList<QByteArray> InTimeOrder(const QList<QByteArray>& anywhere) {
    QList<QByteArray> rows = anywhere.mid(1);
    std::stable_sort(rows.begin(), rows.end(), [](const QByteArray& a, const QByteArray& b) {
        const QDateTime ta =
            QDateTime::fromString(QString::fromLatin1(a.left(a.indexOf(','))), Qt::ISODateWithMs);
        const QDateTime tb =
            QDateTime::fromString(QString::fromLatin1(b.left(b.indexOf(','))), Qt::ISODateWithMs);
        if (ta.isValid() != tb.isValid()) return ta.isValid();
        return ta.isValid() && ta < tb;
    });
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QList<QByteArray> cells = rows[i].split(',');
        cells[2] = QByteArray::number(i + 1);
        rows[i] = cells.join(',');
    }
    return QList<QByteArray>{anywhere.first()} + rows;
}

TEST(BatchArchiveTest, OneSetOfRowsOnBothEngines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TestPostgres& server = TestPostgresEnvironment::Server();
    ASSERT_EQ(server.Error(), u"") << "the test's PostgreSQL server did not start";
    QString error;
    const QString url = server.NewDatabase(error);
    ASSERT_FALSE(url.isEmpty()) << error.toStdString();

    const QList<QByteArray> timeless = Rows(RunBatchDecoder({QStringLiteral("--anywhere"), kTimeless}).out);
    const QList<QByteArray> timed = Rows(RunBatchDecoder({QStringLiteral("--anywhere"), kTimed}).out);
    ASSERT_GT(timeless.size(), 10);
    ASSERT_GT(timed.size(), 10);

    QList<QByteArray> fromArchive;
    for (const QString& target : {dir.filePath(QStringLiteral("station/archive.sqlite")), url}) {
        SCOPED_TRACE(target.toStdString());
        // The timeless log by its lines: read twice by the plain rule,
        // followed, and read by the anywhere rule.
        const QStringList alpha{QStringLiteral("--archive"), target, QStringLiteral("--callsign=DL1ABC")};
        DecodeIntoArchive({kTimeless}, alpha);
        DecodeIntoArchive({kTimeless}, alpha);
        EXPECT_EQ(Rows(Follow(alpha + QStringList{kTimeless}, timeless.size())), timeless);
        DecodeIntoArchive({QStringLiteral("--anywhere"), kTimeless}, alpha);
        // The timed log by its times, for another station.
        const QStringList bravo{QStringLiteral("--archive=") + target, QStringLiteral("--callsign"),
                                QStringLiteral("OK2XYZ")};
        DecodeIntoArchive({QStringLiteral("--anywhere"), kTimed}, bravo);
        DecodeIntoArchive({QStringLiteral("--anywhere"), kTimed}, bravo);
        EXPECT_EQ(Rows(Follow(bravo + QStringList{QStringLiteral("--anywhere"), kTimed}, timed.size())),
                  timed);

        const BatchRun all = RunBatchDecoder({QStringLiteral("--from-archive"), target});
        EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
        EXPECT_EQ(all.err, "");
        EXPECT_EQ(Rows(all.out).size(), timeless.size() + timed.size() - 1);
        const BatchRun alphaRows =
            RunBatchDecoder({QStringLiteral("--from-archive"), target, QStringLiteral("--station=DL1ABC")});
        EXPECT_EQ(Rows(alphaRows.out), WithStation(timeless, "DL1ABC", kTimeless));
        const BatchRun bravoRows = RunBatchDecoder({QStringLiteral("--from-archive"), target,
                                                    QStringLiteral("--station"), QStringLiteral("OK2XYZ")});
        EXPECT_EQ(Rows(bravoRows.out), WithStation(InTimeOrder(timed), "OK2XYZ", kTimed));
        // A date as --since is its first moment; as --until, its whole day.
        const BatchRun day =
            RunBatchDecoder({QStringLiteral("--from-archive"), target, QStringLiteral("--since"),
                             QStringLiteral("2026-12-12"), QStringLiteral("--until=2026-12-12")});
        const QList<QByteArray> dayRows = Rows(day.out);
        EXPECT_EQ(dayRows.size(),
                  1 + std::count_if(timed.begin() + 1, timed.end(),
                                    [](const QByteArray& row) { return row.startsWith("2026-12-12T"); }));
        for (const QByteArray& row : dayRows.mid(1))
            EXPECT_TRUE(row.startsWith("2026-12-12T")) << row.toStdString();
        if (fromArchive.isEmpty()) fromArchive = Rows(all.out);
        else EXPECT_EQ(Rows(all.out), fromArchive);
    }
}

// Three stations kept the same transmission, each with another field wrong:
// --merge gives the true frame, once, with its copies and disputed fields.
TEST(BatchArchiveMergeTest, ThreeCopiesGiveTheTrueFrame) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("archive.sqlite"));
    const QByteArray truth = "ZORV 30 C4 50 A3 B2 1E05 1A2C 80 00 5E 60";
    const struct {
        const char* station;
        const char* line;
    } copies[] = {
        {"DL1ABC", "2026-12-12T22:41:07Z ZORV 30 C5 50 A3 B2 1E05 1A2C 80 00 5E 60\n"},
        {"OK2XYZ", "2026-12-12T22:41:08Z ZORV 30 C4 51 A3 B2 1E05 1A2C 80 00 5E 60\n"},
        {"G4ABC", "2026-12-12T22:41:09Z ZORV 30 C4 50 A3 B2 1E05 1A2C 80 00 5F 60\n"},
    };
    for (const auto& copy : copies) {
        const BatchRun kept =
            RunBatchDecoder({QStringLiteral("--archive"), archive, QStringLiteral("--callsign"),
                             QString::fromLatin1(copy.station), QStringLiteral("--anywhere")},
                            copy.line);
        ASSERT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    }
    const BatchRun merged =
        RunBatchDecoder({QStringLiteral("--from-archive"), archive, QStringLiteral("--merge")});
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    const QList<QByteArray> rows = Rows(merged.out);
    ASSERT_EQ(rows.size(), 2) << merged.out.toStdString();
    EXPECT_TRUE(rows[0].startsWith("time_utc,station,source,line,copies,disputed_fields,frame,"));
    EXPECT_TRUE(rows[1].startsWith("2026-12-12T22:41:07Z,DL1ABC+OK2XYZ+G4ABC,-,1,3,"))
        << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith("," + truth)) << rows[1].toStdString();
    // The row's values are the true frame's, as a log of it alone gives them.
    const QByteArray alone = Rows(RunBatchDecoder({}, truth + "\n").out).value(1);
    EXPECT_TRUE(rows[1].endsWith(alone.mid(alone.indexOf(',') + 1))) << alone.toStdString();
}

// --from-archive --doubtful-fields: the fields the archive's frames were read
// in doubt about follow line, before the copies of a merged reading; the rest
// of each line is what the run without it writes.
struct DoubtRunCase {
    const char* name;
    const char* output;  // the output switch
    bool merge;
    // Each line's start without --doubtful-fields, and with it.
    std::vector<std::pair<const char*, const char*>> leads;
};

class BatchArchiveDoubtTest : public testing::TestWithParam<DoubtRunCase> {};

TEST_P(BatchArchiveDoubtTest, FieldsInDoubtFollowTheLine) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("archive.sqlite"));
    {
        QString error;
        const std::unique_ptr<Archive> archive = Archive::Open(target, error);
        ASSERT_TRUE(archive) << error.toStdString();
        // A frame from a recording, in doubt about two fields, and one from a
        // text log without a time.
        const std::vector<float> doubted = DoubtConfidence::Doubting({3, 7});
        const FrameOrigin heard{1, 17, QDateTime(QDate(2026, 11, 30), QTime(21, 12, 6, 250), Qt::UTC)};
        const FrameOrigin typed{2, 18, {}};
        ASSERT_TRUE(archive->Store({FrameLines::Frame(1), heard, doubted, u"pass1.wav", u"DL1ABC"}, false));
        ASSERT_TRUE(archive->Store({FrameLines::Frame(2), typed, {}, u"pass1.txt", u"DL1ABC"}, false));
    }
    QStringList args{QStringLiteral("--from-archive"), target, QString::fromLatin1(GetParam().output)};
    if (GetParam().merge) args << QStringLiteral("--merge");
    const BatchRun plain = RunBatchDecoder(args);
    const BatchRun doubted = RunBatchDecoder(args + QStringList{QStringLiteral("--doubtful-fields")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    ASSERT_EQ(doubted.exitCode, 0) << doubted.err.toStdString();
    const QList<QByteArray> plainLines = Rows(plain.out);
    const QList<QByteArray> doubtedLines = Rows(doubted.out);
    ASSERT_EQ(plainLines.size(), qsizetype(GetParam().leads.size())) << plain.out.toStdString();
    ASSERT_EQ(doubtedLines.size(), plainLines.size()) << doubted.out.toStdString();
    for (qsizetype i = 0; i < plainLines.size(); ++i) {
        const auto& [without, with] = GetParam().leads[static_cast<std::size_t>(i)];
        ASSERT_TRUE(plainLines[i].startsWith(without)) << plainLines[i].toStdString();
        EXPECT_EQ(doubtedLines[i], with + plainLines[i].mid(qsizetype(std::strlen(without))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, BatchArchiveDoubtTest,
    testing::Values(
        DoubtRunCase{
            "Csv",
            "--csv",
            false,
            {{"time_utc,station,source,line,frame,", "time_utc,station,source,line,doubtful_fields,frame,"},
             {"2026-11-30T21:12:06.250Z,DL1ABC,pass1.wav,17,1,",
              "2026-11-30T21:12:06.250Z,DL1ABC,pass1.wav,17,3 7,1,"},
             {",DL1ABC,pass1.txt,18,2,", ",DL1ABC,pass1.txt,18,,2,"}}},
        DoubtRunCase{
            "CsvMerged",
            "--csv",
            true,
            {{"time_utc,station,source,line,copies,", "time_utc,station,source,line,doubtful_fields,copies,"},
             {"2026-11-30T21:12:06.250Z,DL1ABC,pass1.wav,17,1,,1,",
              "2026-11-30T21:12:06.250Z,DL1ABC,pass1.wav,17,3 7,1,,1,"},
             {",DL1ABC,pass1.txt,18,1,,2,", ",DL1ABC,pass1.txt,18,,1,,2,"}}},
        DoubtRunCase{
            "Json",
            "--json",
            false,
            {{"{\"time_utc\":\"2026-11-30T21:12:06.250Z\",\"station\":\"DL1ABC\",\"source\":\"pass1.wav\","
              "\"line\":17,",
              "{\"time_utc\":\"2026-11-30T21:12:06.250Z\",\"station\":\"DL1ABC\",\"source\":\"pass1.wav\","
              "\"line\":17,\"doubtful_fields\":\"3 7\","},
             {"{\"time_utc\":null,\"station\":\"DL1ABC\",\"source\":\"pass1.txt\",\"line\":18,",
              "{\"time_utc\":null,\"station\":\"DL1ABC\",\"source\":\"pass1.txt\",\"line\":18,"
              "\"doubtful_fields\":\"\","}}}),
    [](const auto& info) { return std::string(info.param.name); });

// zorv1-decode --share against a server on 127.0.0.1: every timed frame goes
// once, frames without a time never; a second run over the same log sends
// nothing again.
TEST(BatchArchiveShareTest, EachTimedFrameIsSentOnceAcrossRuns) {
    QTemporaryDir dir;
    LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    const QStringList args{QStringLiteral("--archive"),   dir.filePath(QStringLiteral("archive.sqlite")),
                           QStringLiteral("--share"),     QString::fromLatin1(server.Url()),
                           QStringLiteral("--callsign"),  QStringLiteral("DL1ABC"),
                           QStringLiteral("--latitude"),  QStringLiteral("49.73145"),
                           QStringLiteral("--longitude"), QStringLiteral("8.95564"),
                           QStringLiteral("--norad"),     QStringLiteral("99999"),
                           QStringLiteral("--anywhere"),  kTimed};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    // Runs the decoder while this thread's event loop serves the requests.
    const auto run = [&] {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ZORV_DECODE_BINARY), args);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    run();
    const QList<QByteArray> rows = Rows(RunBatchDecoder({QStringLiteral("--anywhere"), kTimed}).out);
    const qsizetype timed = std::count_if(rows.begin() + 1, rows.end(),
                                          [](const QByteArray& row) { return !row.startsWith(','); });
    ASSERT_GT(timed, 0);
    EXPECT_EQ(qsizetype(server.requests.size()), timed);
    QSet<QByteArray> bodies;
    for (const LocalHttpServer::Request& request : server.requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body.contains("source=DL1ABC")) << request.body.toStdString();
        bodies.insert(request.body);
    }
    EXPECT_EQ(qsizetype(bodies.size()), timed);
    run();
    EXPECT_EQ(qsizetype(server.requests.size()), timed);
}

}  // namespace
