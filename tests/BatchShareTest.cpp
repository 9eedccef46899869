// The batch decoder's sharing: its options, the station it shares as, and
// the run over the archive's queue against a local server on 127.0.0.1.
#include "batch/BatchOptions.h"
#include "batch/ShareRun.h"
#include "platform/EndSignals.h"
#include "share/SidsRequest.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FakeShareQueue.h"
#include "tests/support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// One row of the option table. A non-empty error means parsing must fail with a message starting
// with that text, and the other fields go unchecked. An empty error means parsing must succeed and
// share, shareUrl and file must match. withoutArchive leaves out the --archive that the test
// otherwise puts in front.
struct OptionCase {
    const char* name;
    QStringList args;
    const char* error;  // what the message starts with; empty: none
    bool share;
    const char* url;
    const char* file;
    bool withoutArchive = false;
    // GoogleTest prints a parameter through this, so a failure names the case instead of dumping
    // the struct's bytes.
    friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }
};

class BatchShareOptionTest : public testing::TestWithParam<OptionCase> {};

TEST_P(BatchShareOptionTest, Parsed) {
    const OptionCase& c = GetParam();
    QString error;
    // Sharing goes with an archive, whose queue the frames wait in.
    const QStringList args = c.withoutArchive ? c.args : QStringList{"--archive", "a.sqlite"} + c.args;
    const BatchOptions options = BatchOptions::Parse(args, error);
    // This tests the first character, so an empty string means success is expected. Only the start
    // of the message is compared, so a case can pin just the leading words, as DryRunWithoutShare
    // does.
    if (*c.error) {
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        return;
    }
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(options.share, c.share);
    EXPECT_EQ(options.shareUrl, QString::fromUtf8(c.url));
    EXPECT_EQ(options.file, QString::fromUtf8(c.file));
}

// The last argument makes each case's name the test's suffix. Names must stay unique and be valid
// identifiers, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchShareOptionTest,
    testing::Values(
        OptionCase{"ShareAlone", {"--share"}, "", true, "", ""},
        OptionCase{
            "ShareWithoutArchive", {"--share", "log.txt"}, "--share needs --archive", false, "", "", true},
        OptionCase{"ShareThenFile", {"--share", "log.txt"}, "", true, "", "log.txt"},
        OptionCase{"ShareUrlThenFile",
                   {"--share", "HTTPS://example.org/api/telemetry/", "log.txt"},
                   "",
                   true,
                   "HTTPS://example.org/api/telemetry/",
                   "log.txt"},
        OptionCase{
            "ShareUrlJoined", {"--share=http://127.0.0.1:8000/t/"}, "", true, "http://127.0.0.1:8000/t/", ""},
        OptionCase{"ShareNoUrl",
                   {"--share=ftp://example.org/"},
                   "--share: the server is an http:// or https://",
                   false,
                   "",
                   ""},
        OptionCase{"CallsignAlone", {"--callsign", "DL1ABC", "log.txt"}, "", false, "", "log.txt"},
        OptionCase{"CallsignBlank",
                   {"--share", "--callsign", "DL 1ABC"},
                   "--callsign: a callsign takes letters",
                   false,
                   "",
                   ""},
        OptionCase{
            "CallsignEmpty", {"--callsign="}, "--callsign needs the station's callsign", false, "", ""},
        OptionCase{"LatitudeWord",
                   {"--share", "--latitude", "north"},
                   "--latitude takes decimal degrees from -90 to 90 (north positive), not \"north\"",
                   false,
                   "",
                   ""},
        OptionCase{"LatitudeBeyondPole",
                   {"--share", "--latitude=90.01"},
                   "--latitude takes decimal degrees",
                   false,
                   "",
                   ""},
        OptionCase{"LongitudeComma",
                   {"--share", "--longitude", "8,9"},
                   "--longitude takes decimal degrees",
                   false,
                   "",
                   ""},
        OptionCase{"NoradZero",
                   {"--share", "--norad", "0"},
                   "--norad takes the satellite's NORAD catalogue number",
                   false,
                   "",
                   ""},
        OptionCase{"LocationWithoutShare",
                   {"--latitude", "49.7", "--longitude", "8.9"},
                   "--latitude, --longitude, --norad and --dry-run go with --share",
                   false,
                   "",
                   ""},
        OptionCase{"DryRunWithoutShare",
                   {"--dry-run"},
                   "--latitude, --longitude, --norad and --dry-run go with",
                   false,
                   "",
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Each value is given in a different form: a separate argument, an attached "=" value that begins
// with a minus sign, and a bare flag. This shows that a leading "-" in a value is not taken as a
// new option.
TEST(BatchShareTest, LocationAndNumberRead) {
    QString error;
    const BatchOptions options =
        BatchOptions::Parse({"--archive", "a.sqlite", "--share", "--latitude", "-33.86785",
                             "--longitude=-151.20732", "--norad", "12345", "--dry-run"},
                            error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(options.latitude, -33.86785);
    EXPECT_EQ(options.longitude, -151.20732);
    EXPECT_EQ(options.norad, 12345);
    EXPECT_TRUE(options.dryRun);
}

// The station file of a test: XDG_CONFIG_HOME points into a folder of its
// own while the object lives.
class StationFile {
public:
    // Both the old value and whether it was set are kept, so the destructor can tell an unset
    // variable from an empty one. dir_ is declared first, so it exists before the body points
    // XDG_CONFIG_HOME at it.
    StationFile() : kept_(qgetenv("XDG_CONFIG_HOME")), wasSet_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    }
    // This restores the variable as it was, or removes it again, so later tests in the same
    // process see the caller's configuration.
    ~StationFile() {
        if (wasSet_) qputenv("XDG_CONFIG_HOME", kept_);
        else qunsetenv("XDG_CONFIG_HOME");
    }
    // The zorv1 folder is created first because QFile cannot open a file in a missing folder. A
    // failed ASSERT here returns only from Write, not from the calling test. Each call replaces
    // the whole file.
    void Write(const QByteArray& text) const {
        QDir().mkpath(dir_.filePath(QStringLiteral("zorv1")));
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString Path() const { return dir_.filePath(QStringLiteral("zorv1/station.ini")); }
    QString Folder() const { return dir_.path(); }

private:
    // Declared before kept_ and wasSet_, so it is built before the constructor's initializers run.
    // The folder and the station file are removed when the object dies.
    QTemporaryDir dir_;
    QByteArray kept_;
    bool wasSet_;
};

// The file supplies every field. The command line overrides the callsign, norad and server, so
// only latitude and longitude should come from the file. An empty string from ResolveStation means
// the station was complete.
TEST(BatchShareTest, CommandLineGoesBeforeTheStationFile) {
    StationFile file;
    file.Write("[station]\ncallsign=DL1ABC\nlatitude=49.73145\nlongitude=8.95564\nnorad=12345\n"
               "server=http://127.0.0.1:1/file/\n");
    QString error;
    BatchOptions options =
        BatchOptions::Parse({"--archive", "a.sqlite", "--share", "http://127.0.0.1:2/line/", "--callsign",
                             "DL1ABC/P", "--norad", "7"},
                            error);
    ASSERT_TRUE(error.isEmpty());
    ASSERT_EQ(ResolveStation(options), QString());
    EXPECT_EQ(options.station.callsign, QStringLiteral("DL1ABC/P"));
    EXPECT_EQ(options.station.latitude, 49.73145);
    EXPECT_EQ(options.station.longitude, 8.95564);
    EXPECT_EQ(options.station.norad, 7);
    EXPECT_EQ(options.station.server, QStringLiteral("http://127.0.0.1:2/line/"));
}

// Nothing is read, decoded or sent without a callsign and a location.
TEST(BatchShareTest, SharingWithoutCallsignOrLocationRefused) {
    StationFile file;
    file.Write("[station]\nlatitude=49.73145\nlongitude=8.95564\nnorad=12345\n");
    // The decoder runs as a separate process, so it gets XDG_CONFIG_HOME explicitly through its
    // environment rather than inheriting it from this process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), file.Folder());
    const QByteArray frame = "ZORV123456789ABCDEF0123456789A\n";
    const BatchRun noCallsign =
        RunBatchDecoder({"--archive", file.Folder() + "/a.sqlite", "--share", "-"}, frame, environment);
    // Exit code 2 with nothing on standard output shows the run stopped before any frame was
    // decoded. The message names the station file's full path so the user can find it.
    EXPECT_EQ(noCallsign.exitCode, 2);
    EXPECT_TRUE(noCallsign.out.isEmpty());
    EXPECT_EQ(noCallsign.err,
              "zorv1-decode: sharing needs a callsign and a location (--callsign, --latitude, "
              "--longitude and --norad, or the station file " +
                  file.Path().toLocal8Bit() + ")\n");
    // The file now has a callsign but no location, and the command line adds only a latitude, so
    // the missing longitude still refuses the run.
    file.Write("[station]\ncallsign=DL1ABC\nnorad=12345\n");
    const BatchRun noLocation = RunBatchDecoder(
        {"--archive", file.Folder() + "/a.sqlite", "--share", "--latitude", "49.7", "-"}, frame, environment);
    EXPECT_EQ(noLocation.exitCode, 2);
    EXPECT_TRUE(noLocation.out.isEmpty());
    EXPECT_TRUE(noLocation.err.startsWith("zorv1-decode: sharing needs a callsign and a location"));
}

// Each test gets a fresh local server, an in-memory queue holding two frames ten seconds apart,
// and a complete station that points at that server.
class ShareRunTest : public testing::Test {
protected:
    void SetUp() override {
        // Without a listening server every later expectation would measure connection errors, so
        // the fixture stops here instead.
        ASSERT_TRUE(server.Listening());
        options.share = true;
        options.station.callsign = QStringLiteral("DL1ABC");
        options.station.latitude = 49.73145;
        options.station.longitude = 8.95564;
        options.station.norad = 12345;
        options.station.server = QString::fromLatin1(server.Url());
        const QDateTime heard(QDate(2026, 12, 12), QTime(22, 41, 7, 250), Qt::UTC);
        first = queue.Add(QStringLiteral("ZORV123456789ABCDEF0123456789A"), heard);
        second = queue.Add(QStringLiteral("ZORV9CC450A3B200001A2C80005E60"), heard.addSecs(10));
    }
    // ShareFrames with what it wrote to standard error.
    int Share(QByteArray& messages) {
        // Standard error is captured only around ShareFrames, so messages holds exactly what this
        // one run reported.
        testing::internal::CaptureStderr();
        const int status = ShareFrames(options, queue);
        messages = QByteArray::fromStdString(testing::internal::GetCapturedStderr());
        return status;
    }

    LocalHttpServer server;
    FakeShareQueue queue;
    BatchOptions options;
    // These are the queue ids that Add returned. The tests use them to look up each frame's entry
    // in queue.entries.
    qint64 first = 0;
    qint64 second = 0;
};

// The server's answers are used in order: 201 for the first request and 400 for the second. The
// first frame ends Taken and the second Refused, yet the run still exits 0. The totals line counts
// this run (1 taken, 1 refused) and then the whole queue (0 waiting).
TEST_F(ShareRunTest, SendsUntilNothingIsDueAndSaysHowTheQueueStands) {
    server.Then(LocalHttpServer::Status(201, "Created"));
    server.Then(LocalHttpServer::Status(400, "Bad Request", "frame refused"));
    QByteArray messages;
    EXPECT_EQ(Share(messages), 0);
    EXPECT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(queue.entries.at(first).state, FakeShareQueue::State::Taken);
    EXPECT_EQ(queue.entries.at(second).state, FakeShareQueue::State::Refused);
    EXPECT_EQ(messages, "zorv1-decode: " + server.Url() +
                            " answered: 400 Bad Request: frame refused\n"
                            "zorv1-decode: shared with " +
                            server.Url() +
                            ": 1 taken, 1 refused; the archive's queue: 0 waiting, 1 taken, 1 refused\n");
    // A second run has nothing to send.
    EXPECT_EQ(Share(messages), 0);
    EXPECT_EQ(server.requests.size(), 2u);
}

// Each request line is rebuilt with SidsRequest::Body from the station and the frame's text and
// time, so the expected output follows the body format. Both frames stay waiting after the dry
// run.
TEST_F(ShareRunTest, DryRunPrintsTheRequestsAndSendsNothing) {
    options.dryRun = true;
    QByteArray messages;
    EXPECT_EQ(Share(messages), 0);
    EXPECT_TRUE(server.requests.empty());
    QByteArray expected;
    for (qint64 id : {first, second}) {
        const FakeShareQueue::Item& item = queue.entries.at(id).item;
        expected += "zorv1-decode: dry run: POST " + server.Url() + ' ' +
                    SidsRequest::Body(options.station, item.frameText, item.timeUtc) + '\n';
    }
    expected += "zorv1-decode: dry run: 2 frames would go to " + server.Url() + "; nothing was sent\n";
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(queue.Count().waiting, 2);
}

// An unreachable server is not a failure of the run. The status stays 0, the error is reported,
// and the totals show both frames still waiting for a later run.
TEST_F(ShareRunTest, ServerOutOfReachLeavesTheFramesWaiting) {
    options.station.server = QString::fromLatin1(LocalHttpServer::RefusingUrl());
    QByteArray messages;
    EXPECT_EQ(Share(messages), 0);
    EXPECT_TRUE(messages.contains(" answered: Connection refused\n")) << messages.toStdString();
    EXPECT_TRUE(messages.contains("0 taken, 0 refused; the archive's queue: 2 waiting"))
        << messages.toStdString();
    EXPECT_EQ(queue.Count().waiting, 2);
}

// Ctrl+C while the server keeps the run waiting for an answer ends the run
// at once with 130, the frames left waiting; the signal that came before the
// sending (the one that ended a followed log) does not stop it. In a process
// of its own, as the signal is caught for the rest of the process's life.
TEST_F(ShareRunTest, SignalStopsTheSending) {
    // The threadsafe style starts the test binary again to run the statement, so the signal
    // handler installed inside the statement never reaches the parent test process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    server.Then(LocalHttpServer::Status(201, "Created"));
    // The first request gets 201 and the second gets no answer, so the run is left waiting. The
    // timer's SIGINT 300 ms later stops it there. That gives 1 taken, 0 refused and 1 waiting,
    // after 2 requests were made.
    server.Then(LocalHttpServer::Silence());
    EXPECT_EXIT(
        {
            CatchEndSignals(EndSignalWaits::Restarted);
            ::raise(SIGINT);
            QTimer::singleShot(300, [] { ::raise(SIGINT); });
            const int status = ShareFrames(options, queue);
            std::fprintf(stderr, "requests %zu\n", server.requests.size());
            std::exit(status);
        },
        testing::ExitedWithCode(130),
        "zorv1-decode: sending stopped by a signal: 1 taken, 0 refused; the archive's queue: 1 waiting, 1 "
        "taken, 0 refused\nrequests 2\n");
}

// A queue that cannot record an answer makes the run return 1. The message comes last, so the run
// ends after that failed write.
TEST_F(ShareRunTest, QueueThatCannotWriteFailsTheRun) {
    queue.failWrites = true;
    QByteArray messages;
    EXPECT_EQ(Share(messages), 1);
    EXPECT_TRUE(messages.endsWith(
        "zorv1-decode: cannot note what the server answered in the archive: the disk is full\n"))
        << messages.toStdString();
}

}  // namespace
