#pragma once

#include "archive/Archive.h"
#include "archive/SqlShareQueue.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <optional>

// The archive on Qt SQL, one implementation for both engines: the embedded
// SQLite file (the QSQLITE driver over Debian's libsqlite3) and a PostgreSQL
// server (the QPSQL driver over Debian's libpq). The engines differ only in a
// few words of the schema and in how a writer takes its lock; every query is
// the same text.
//
// Each archive has a connection of its own, used from the thread that opened
// it. Its messages are one line each (libpq's span several).
class SqlArchive : public Archive {
public:
    // Opens the SQLite file at `path`, making its folder when missing.
    static std::unique_ptr<SqlArchive> OpenFile(const QString& path, QString& error);
    // Opens the archive a "postgresql://user:password@host:port/database"
    // URL names; a query item host=/folder names the folder of the server's
    // Unix socket instead, and any other item (sslmode=require) is handed to
    // libpq as it is.
    static std::unique_ptr<SqlArchive> OpenServer(const QString& url, QString& error);

    ~SqlArchive() override;

    bool Store(const FrameRecord& frame, bool share) override;
    bool Read(const Query& query, FrameSink& frames) override;
    ShareQueue& Queue() override { return *queue_; }
    QString ErrorString() const override { return error_; }

    // The version of the schema this program makes.
    static constexpr int kSchemaVersion = 1;

private:
    enum class Engine { SQLite, PostgreSQL };

    SqlArchive(Engine engine, const QString& driver);
    // Connects (the driver's settings made) and makes or upgrades the schema.
    bool Start();
    bool MakeSchema();
    // A writing transaction, with the lock that keeps a second writer of the
    // same station from checking for a copy at the same time (or, without a
    // station, from making the schema at the same time).
    bool Begin(const std::optional<QString>& station);
    bool Commit();
    void Rollback();
    bool Exec(const QString& sql);
    bool Run(QSqlQuery& query);
    // The frame's copy stored already: true when there is one.
    bool FindCopy(const FrameRecord& frame, bool& found);
    bool Insert(const FrameRecord& frame, bool share);

    Engine engine_;
    QString connection_;
    QSqlDatabase db_;
    std::unique_ptr<SqlShareQueue> queue_;
    // Prepared once, used for every frame stored.
    std::optional<QSqlQuery> findTimed_;
    std::optional<QSqlQuery> findTimeless_;
    std::optional<QSqlQuery> insert_;
    std::vector<QVariant> values_;
    QString error_;
};
