#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

// A PostgreSQL server of the tests' own (Debian's postgresql: initdb and
// pg_ctl of its newest version, found by the build as ZORV_INITDB and
// ZORV_PG_CTL): a fresh cluster in a temporary folder, listening on no
// network address, only on a Unix socket in that folder, with trust for its
// one user, "zorv". The server refuses to run as root; run as root (as CI
// is), the folder is handed to the user "nobody" and both programs run as it.
// The server stops and its folder goes with the object.
class TestPostgres {
public:
    static constexpr const char* kUser = "zorv";

    TestPostgres() {
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
            return;
        }
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody) {
                error_ = QStringLiteral("running as root, and there is no user nobody to run the server as");
                return;
            }
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
            if (chown(QFile::encodeName(dir_.path()).constData(), uid_, gid_) != 0) {
                error_ = QStringLiteral("cannot hand %1 to nobody").arg(dir_.path());
                return;
            }
        }
        QString output;
        if (!RunTool(QStringLiteral(ZORV_INITDB),
                     {QStringLiteral("-D"), DataDir(), QStringLiteral("-U"), QLatin1String(kUser),
                      QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                      QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                     output)) {
            error_ = QStringLiteral("initdb failed: ") + output;
            return;
        }
        // fsync off: the cluster lives as long as the test program.
        const QString options =
            QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off -c full_page_writes=off")
                .arg(dir_.path());
        if (!RunTool(QStringLiteral(ZORV_PG_CTL),
                     {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"),
                      QStringLiteral("60"), QStringLiteral("-D"), DataDir(), QStringLiteral("-l"), LogFile(),
                      QStringLiteral("-o"), options},
                     output)) {
            QFile log(LogFile());
            error_ = QStringLiteral("the server did not start: ") + output +
                     (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
            return;
        }
        started_ = true;
    }
    ~TestPostgres() {
        if (!started_) return;
        QString output;
        RunTool(QStringLiteral(ZORV_PG_CTL),
                {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"),
                 QStringLiteral("immediate"), QStringLiteral("-D"), DataDir()},
                output);
    }
    TestPostgres(const TestPostgres&) = delete;
    TestPostgres& operator=(const TestPostgres&) = delete;

    // "" when the server is up, else why not.
    const QString& Error() const { return error_; }
    // The folder of the server's socket.
    QString SocketDir() const { return dir_.path(); }
    // The URL of `database` on this server.
    QString Url(const QString& database) const {
        return QStringLiteral("postgresql://%1@/%2?host=%3").arg(QLatin1String(kUser), database, SocketDir());
    }
    // Makes a new, empty database and returns its URL; "" with `error` set
    // when it cannot.
    QString NewDatabase(QString& error) {
        static std::atomic<int> count{0};
        const QString name = QStringLiteral("zorv_test_%1").arg(++count);
        const QString connection = QStringLiteral("zorv-test-postgres-") + name;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            db.setHostName(SocketDir());
            db.setUserName(QLatin1String(kUser));
            db.setDatabaseName(QStringLiteral("postgres"));
            if (!db.open()) error = db.lastError().text();
            else if (QSqlQuery query(db); !query.exec(QStringLiteral("CREATE DATABASE ") + name))
                error = query.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return error.isEmpty() ? Url(name) : QString();
    }

private:
    QString DataDir() const { return dir_.filePath(QStringLiteral("data")); }
    QString LogFile() const { return dir_.filePath(QStringLiteral("server.log")); }

    // Runs a server tool as the server's user; its output in `output`.
    bool RunTool(const QString& program, const QStringList& args, QString& output) const {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir_.path());
        if (uid_ != 0) {
            const uid_t uid = uid_;
            const gid_t gid = gid_;
            process.setChildProcessModifier([uid, gid] {
                // On failure the tool runs as root, refuses, and says so.
                if (setgroups(0, nullptr) == 0 && setgid(gid) == 0) (void)setuid(uid);
            });
        }
        process.start(program, args);
        const bool finished = process.waitForFinished(120000);
        output = QString::fromLocal8Bit(process.readAll());
        if (!finished) output += QStringLiteral(" (did not finish: %1)").arg(process.errorString());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/zorv-pg-XXXXXX")};
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool started_ = false;
    QString error_;
};

// The one server of a test program run: started by the first test that asks
// for it, stopped after the last test of the run (a test environment), so
// that a run of many tests starts it once.
class TestPostgresEnvironment : public testing::Environment {
public:
    static TestPostgres& Server() {
        if (!Held()) Held() = std::make_unique<TestPostgres>();
        return *Held();
    }
    void TearDown() override { Held().reset(); }

private:
    static std::unique_ptr<TestPostgres>& Held() {
        static std::unique_ptr<TestPostgres> server;
        return server;
    }
};

// Registered once in every test program that includes this header.
inline testing::Environment* const kTestPostgresEnvironment =
    testing::AddGlobalTestEnvironment(new TestPostgresEnvironment);
