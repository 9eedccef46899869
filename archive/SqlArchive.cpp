#include "archive/SqlArchive.h"

#include "archive/ArchiveColumns.h"
#include "frame/FrameFormat.h"
#include "output/UtcTimeText.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>
#include <charconv>
#include <string>

namespace {

// The first key of every advisory lock this program takes on a PostgreSQL
// server ("ZORV" in ASCII); the second is 0 for the schema, else a hash of the
// station.
constexpr qint64 kLockKey = 0x5A4F5256;

// Two frames of one station with the same text this close in time are one
// reception.
constexpr qint64 kCopyMs = 2000;

QVariant NullText() { return QVariant(QMetaType::fromType<QString>()); }
QVariant NullNumber() { return QVariant(QMetaType::fromType<qlonglong>()); }

// The per-character confidence as text: the shortest reading of each float,
// separated by blanks; null when the reading gave none.
QVariant ConfidenceText(std::span<const float> confidence) {
    if (confidence.empty()) return NullText();
    std::string text;
    for (const float value : confidence) {
        char number[32];
        if (!text.empty()) text += ' ';
        text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    }
    return QString::fromStdString(text);
}

std::vector<float> ConfidenceValues(const QString& text) {
    std::vector<float> values;
    const std::string bytes = text.toStdString();
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    while (at < end) {
        float value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) break;
        values.push_back(value);
        at = next;
        while (at < end && *at == ' ') ++at;
    }
    return values;
}

// A view as a bound text: empty, never null (NULL would match nothing).
QString BoundText(QStringView text) { return text.isEmpty() ? QStringLiteral("") : text.toString(); }

QString ConnectionName() {
    static std::atomic<quint64> count{0};
    return QStringLiteral("zorv-archive-%1").arg(++count);
}

}  // namespace

SqlArchive::SqlArchive(Engine engine, const QString& driver)
    : engine_(engine), connection_(ConnectionName()), db_(QSqlDatabase::addDatabase(driver, connection_)) {}

SqlArchive::~SqlArchive() {
    // The connection can only be removed once nothing uses it.
    findTimed_.reset();
    findTimeless_.reset();
    insert_.reset();
    queue_.reset();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<SqlArchive> SqlArchive::OpenFile(const QString& path, QString& error) {
    const QFileInfo file(path);
    if (file.isDir()) {
        error = QStringLiteral("it is a folder");
        return nullptr;
    }
    if (!QDir().mkpath(file.absolutePath())) {
        error = QStringLiteral("cannot make the folder %1").arg(file.absolutePath());
        return nullptr;
    }
    std::unique_ptr<SqlArchive> archive(new SqlArchive(Engine::SQLite, QStringLiteral("QSQLITE")));
    if (!archive->db_.isValid()) {
        error = QStringLiteral("the Qt SQLite driver (QSQLITE, Debian's libqt6sql6-sqlite) is missing");
        return nullptr;
    }
    archive->db_.setDatabaseName(path);
    // A second writer (the window and a batch run) waits for the first.
    archive->db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!archive->Start()) {
        error = archive->error_;
        return nullptr;
    }
    return archive;
}

std::unique_ptr<SqlArchive> SqlArchive::OpenServer(const QString& target, QString& error) {
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid()) {
        // QUrl's own message quotes the URL, password and all.
        error = QStringLiteral("not a valid URL");
        return nullptr;
    }
    std::unique_ptr<SqlArchive> archive(new SqlArchive(Engine::PostgreSQL, QStringLiteral("QPSQL")));
    QSqlDatabase& db = archive->db_;
    if (!db.isValid()) {
        error = QStringLiteral("the Qt PostgreSQL driver (QPSQL, Debian's libqt6sql6-psql) is missing");
        return nullptr;
    }
    db.setUserName(url.userName(QUrl::FullyDecoded));
    db.setPassword(url.password(QUrl::FullyDecoded));
    db.setHostName(url.host(QUrl::FullyDecoded));
    if (url.port() != -1) db.setPort(url.port());
    db.setDatabaseName(url.path(QUrl::FullyDecoded).mid(1));
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == u"host") db.setHostName(value);  // a socket's folder
        else options << key + u'=' + value;
    }
    db.setConnectOptions(options.join(u';'));
    if (!archive->Start()) {
        error = archive->error_;
        return nullptr;
    }
    return archive;
}

bool SqlArchive::Start() {
    if (!db_.open()) {
        error_ = db_.lastError().text().simplified();
        return false;
    }
    if (engine_ == Engine::SQLite) {
        // Readers go on while one writes, and a commit waits for the disk
        // only at checkpoints: a log of many frames is stored quickly.
        if (!Exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
            !Exec(QStringLiteral("PRAGMA synchronous = NORMAL")))
            return false;
    } else {
        // The server's notices ("already exists, skipping") are no news to
        // the user, and libpq would print them on standard error.
        if (!Exec(QStringLiteral("SET client_min_messages = warning"))) return false;
    }
    if (!MakeSchema()) return false;
    queue_ = std::make_unique<SqlShareQueue>(db_);
    return true;
}

bool SqlArchive::MakeSchema() {
    const bool sqlite = engine_ == Engine::SQLite;
    if (!Begin(std::nullopt)) return false;
    const auto fail = [&] {
        Rollback();
        return false;
    };
    if (!Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")))
        return fail();
    QSqlQuery version(db_);
    if (!version.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"))) {
        error_ = version.lastError().text().simplified();
        return fail();
    }
    const QVariant found = version.next() ? version.value(0) : QVariant();
    version.finish();
    if (found.isNull()) {
        const QString id = sqlite ? QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")
                                  : QStringLiteral("id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
        // PostgreSQL's REAL has 24 bits: the calibrated doubles need all 53.
        const QString number = sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
        QString sql = QStringLiteral("CREATE TABLE frames (%1, time_utc TEXT, time_ms BIGINT, "
                                     "station TEXT NOT NULL, source TEXT NOT NULL, line BIGINT NOT NULL, "
                                     "frame_text TEXT NOT NULL, confidence TEXT")
                          .arg(id);
        for (const ArchiveColumns::Column& column : ArchiveColumns::Values())
            sql += QStringLiteral(", %1 %2").arg(
                QLatin1String(column.name.data(), qsizetype(column.name.size())),
                column.number ? number : QStringLiteral("TEXT"));
        sql += QStringLiteral(", share_state TEXT CHECK (share_state IN ('waiting', 'taken', 'refused')), "
                              "share_attempts INTEGER NOT NULL DEFAULT 0, share_next_ms BIGINT, "
                              "share_answer TEXT)");
        if (!Exec(sql) || !Exec(QStringLiteral("CREATE INDEX frames_time ON frames (time_ms)")) ||
            !Exec(QStringLiteral("CREATE INDEX frames_place ON frames (source, line)")) ||
            !Exec(QStringLiteral("CREATE INDEX frames_share ON frames (share_state, share_next_ms)")) ||
            !Exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(kSchemaVersion)))
            return fail();
    } else if (found.toInt() > kSchemaVersion) {
        error_ = QStringLiteral("the archive's schema (version %1) is newer than this program's (version %2)")
                     .arg(found.toInt())
                     .arg(kSchemaVersion);
        return fail();
    }
    // A channel or status item added since the archive was made gets its
    // column, empty for the frames stored before.
    const QSqlRecord have = db_.record(QStringLiteral("frames"));
    for (const ArchiveColumns::Column& column : ArchiveColumns::Values()) {
        const QString name = QLatin1String(column.name.data(), qsizetype(column.name.size()));
        if (have.contains(name)) continue;
        const QString type = !column.number ? QStringLiteral("TEXT")
                             : sqlite       ? QStringLiteral("REAL")
                                            : QStringLiteral("DOUBLE PRECISION");
        if (!Exec(QStringLiteral("ALTER TABLE frames ADD COLUMN %1 %2").arg(name, type))) return fail();
    }
    return Commit();
}

bool SqlArchive::Exec(const QString& sql) {
    QSqlQuery query(db_);
    if (query.exec(sql)) return true;
    error_ = query.lastError().text().simplified();
    return false;
}

bool SqlArchive::Run(QSqlQuery& query) {
    if (query.exec()) return true;
    error_ = query.lastError().text().simplified();
    return false;
}

bool SqlArchive::Begin(const std::optional<QString>& station) {
    // SQLite: the write lock at once, so that no other writer slips in
    // between the check for a copy and the insert. PostgreSQL: a lock of the
    // station (or of the schema), released with the transaction.
    if (engine_ == Engine::SQLite) return Exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!Exec(QStringLiteral("BEGIN"))) return false;
    QSqlQuery lock(db_);
    lock.prepare(station ? QStringLiteral("SELECT pg_advisory_xact_lock(:key, hashtext(:station))")
                         : QStringLiteral("SELECT pg_advisory_xact_lock(:key, 0)"));
    lock.bindValue(QStringLiteral(":key"), static_cast<int>(kLockKey));
    if (station) lock.bindValue(QStringLiteral(":station"), *station);
    if (Run(lock)) return true;
    Rollback();
    return false;
}

bool SqlArchive::Commit() {
    if (Exec(QStringLiteral("COMMIT"))) return true;
    Rollback();
    return false;
}

void SqlArchive::Rollback() {
    QSqlQuery query(db_);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool SqlArchive::FindCopy(const FrameRecord& frame, bool& found) {
    const bool timed = frame.origin.time.isValid();
    std::optional<QSqlQuery>& query = timed ? findTimed_ : findTimeless_;
    if (!query) {
        query.emplace(db_);
        query->setForwardOnly(true);
        const bool prepared =
            timed ? query->prepare(QStringLiteral("SELECT id FROM frames WHERE station = :station AND "
                                                  "frame_text = :text AND time_ms BETWEEN :from AND :to "
                                                  "LIMIT 1"))
                  : query->prepare(QStringLiteral("SELECT id FROM frames WHERE time_ms IS NULL AND "
                                                  "station = :station AND source = :source AND line = :line "
                                                  "AND frame_text = :text LIMIT 1"));
        if (!prepared) {
            error_ = query->lastError().text().simplified();
            query.reset();
            return false;
        }
    }
    query->bindValue(QStringLiteral(":station"), BoundText(frame.station));
    query->bindValue(QStringLiteral(":text"), frame.text.toString());
    if (timed) {
        const qint64 ms = frame.origin.time.toMSecsSinceEpoch();
        query->bindValue(QStringLiteral(":from"), ms - kCopyMs);
        query->bindValue(QStringLiteral(":to"), ms + kCopyMs);
    } else {
        query->bindValue(QStringLiteral(":source"), BoundText(frame.source));
        query->bindValue(QStringLiteral(":line"), frame.origin.line);
    }
    if (!Run(*query)) return false;
    found = query->next();
    query->finish();
    return true;
}

bool SqlArchive::Insert(const FrameRecord& frame, bool share) {
    const std::vector<ArchiveColumns::Column>& columns = ArchiveColumns::Values();
    if (!insert_) {
        QString names = QStringLiteral("time_utc, time_ms, station, source, line, frame_text, confidence");
        QString places = QStringLiteral("?, ?, ?, ?, ?, ?, ?");
        for (const ArchiveColumns::Column& column : columns) {
            names += QStringLiteral(", ") + QLatin1String(column.name.data(), qsizetype(column.name.size()));
            places += QStringLiteral(", ?");
        }
        names += QStringLiteral(", share_state, share_next_ms");
        places += QStringLiteral(", ?, ?");
        insert_.emplace(db_);
        if (!insert_->prepare(QStringLiteral("INSERT INTO frames (%1) VALUES (%2)").arg(names, places))) {
            error_ = insert_->lastError().text().simplified();
            insert_.reset();
            return false;
        }
    }
    const QDateTime& time = frame.origin.time;
    const bool timed = time.isValid();
    char timeText[kMaxUtcTimeText];
    const std::size_t timeSize = UtcTimeText(time, timeText, UtcMilliseconds::Always);
    int at = 0;
    const auto bind = [&](const QVariant& value) { insert_->bindValue(at++, value); };
    bind(timed ? QVariant(QString::fromLatin1(timeText, qsizetype(timeSize))) : NullText());
    bind(timed ? QVariant(time.toMSecsSinceEpoch()) : NullNumber());
    bind(BoundText(frame.station));
    bind(BoundText(frame.source));
    bind(frame.origin.line);
    bind(frame.text.toString());
    bind(ConfidenceText(frame.confidence));
    ArchiveColumns::Decode(frame.text, values_);
    for (const QVariant& value : values_) bind(value);
    // Only a frame with its reception time can be shared.
    const bool queued = share && timed;
    bind(queued ? QVariant(QStringLiteral("waiting")) : NullText());
    bind(queued ? QVariant(qlonglong(0)) : NullNumber());
    return Run(*insert_);
}

bool SqlArchive::Store(const FrameRecord& frame, bool share) {
    if (!FrameFormat::IsFrameLine(frame.text)) {
        error_ = QStringLiteral("not a frame line: %1").arg(frame.text);
        return false;
    }
    if (!Begin(BoundText(frame.station))) return false;
    bool found = false;
    if (!FindCopy(frame, found) || (!found && !Insert(frame, share))) {
        Rollback();
        return false;
    }
    return Commit();
}

bool SqlArchive::Read(const Query& query, FrameSink& frames) {
    QString sql = QStringLiteral("SELECT time_ms, line, source, station, frame_text, confidence FROM frames");
    QStringList conditions;
    if (query.since) conditions << QStringLiteral("time_ms >= :since");
    if (query.until) conditions << QStringLiteral("time_ms <= :until");
    if (!query.station.isEmpty()) conditions << QStringLiteral("station = :station");
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Frames without a time last, each kind in the order stored.
    sql += QStringLiteral(" ORDER BY (time_ms IS NULL), time_ms, id");
    QSqlQuery rows(db_);
    rows.setForwardOnly(true);
    if (!rows.prepare(sql)) {
        error_ = rows.lastError().text().simplified();
        return false;
    }
    if (query.since) rows.bindValue(QStringLiteral(":since"), query.since->toMSecsSinceEpoch());
    if (query.until) rows.bindValue(QStringLiteral(":until"), query.until->toMSecsSinceEpoch());
    if (!query.station.isEmpty()) rows.bindValue(QStringLiteral(":station"), query.station);
    if (!Run(rows)) return false;
    FrameOrigin origin;
    while (rows.next()) {
        ++origin.number;
        const QVariant ms = rows.value(0);
        origin.time =
            ms.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), QTimeZone::utc());
        origin.line = rows.value(1).toLongLong();
        const QString source = rows.value(2).toString();
        const QString station = rows.value(3).toString();
        const QString text = rows.value(4).toString();
        const std::vector<float> confidence = ConfidenceValues(rows.value(5).toString());
        frames.Frame({text, origin, confidence, source, station});
    }
    if (rows.lastError().isValid()) {
        error_ = rows.lastError().text().simplified();
        return false;
    }
    return true;
}
