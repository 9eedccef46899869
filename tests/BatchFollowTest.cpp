// zorv1-decode --follow FILE as a process, following a log written in pieces.
#include "output/AudioLog.h"
#include "output/CsvWriter.h"
#include "tests/support/GrowingLog.h"
#include "tests/support/QtPrinters.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Limit in milliseconds for each wait on a decoder process or on its output. A decoder that hangs
// fails its test after ten seconds and does not block the whole run.
constexpr int kWaitMs = 10000;

// The plain CSV rows (no header) the decoder writes for `log` read at once.
QList<QByteArray> PlainRows(const QString& folder, const QByteArray& log) {
    // The reference log always goes to the same name in the folder, so each call overwrites the
    // file the previous call wrote.
    const QString path = folder + QStringLiteral("/plain.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(log) == log.size());
    file.close();
    QProcess process;
    // Runs the decoder once without --follow, so its output can stand as the reference for what
    // following must produce.
    process.start(QStringLiteral(ZORV_DECODE_BINARY), {path});
    EXPECT_TRUE(process.waitForFinished(kWaitMs));
    QList<QByteArray> rows = process.readAllStandardOutput().split('\n');
    // The output starts with a header line and ends with a line end, so splitting on '\n' puts the
    // header first and an empty piece last. For example, "h\na\nb\n" splits into h, a, b and an
    // empty piece, which leaves a and b.
    rows.removeFirst();  // the header
    rows.removeLast();   // after the last line end
    return rows;
}

// What --follow writes for the frames of `text`: each plain row after its time
// (none in these logs) and line.
QByteArray FollowRows(const QString& folder, const GrowingLog::Text& text) {
    // Rows are paired with frames by position, so this holds only when the decoder gives exactly
    // one row per frame of the text.
    const QList<QByteArray> rows = PlainRows(folder, text.bytes);
    EXPECT_EQ(rows.size(), text.frames.size());
    QByteArray out;
    for (qsizetype i = 0; i < rows.size() && i < text.frames.size(); ++i)
        out += "," + QByteArray::number(text.frames[i].line) + "," + rows[i] + "\n";
    return out;
}

class BatchFollowTest : public testing::Test {
protected:
    // The writer's path and every reference file live in this folder, so no test can go on without
    // it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Start() {
        // Each test writes the log before calling this, so the follower begins on a file that
        // already exists.
        follower.start(QStringLiteral(ZORV_DECODE_BINARY), {"--follow", writer.Path()});
        ASSERT_TRUE(follower.waitForStarted());
    }
    // Standard output so far reaches `expected` (and no further).
    bool OutputReaches(const QByteArray& expected) {
        // Keeps appending to `out`, which holds everything read since it was last cleared. It
        // succeeds once the size reaches that of `expected` and leaves the byte comparison to the
        // caller. qWaitFor runs the event loop, which lets QProcess collect the child's output.
        return QTest::qWaitFor(
            [&] {
                out += follower.readAllStandardOutput();
                return out.size() >= expected.size();
            },
            kWaitMs);
    }
    bool ErrorSays(const char* text) {
        // Keeps appending standard error to `err` and succeeds once `text` appears anywhere in it.
        // A message seen earlier therefore still matches on later calls.
        return QTest::qWaitFor(
            [&] {
                err += follower.readAllStandardError();
                return err.contains(text);
            },
            kWaitMs);
    }

    // Declared before `writer`, so it is built first and the writer's path inside it is already
    // valid.
    QTemporaryDir dir;
    GrowingLog::Writer writer{dir.filePath(QStringLiteral("pass.txt")), 1130};
    QProcess follower;
    // `out` and `err` are shared by the waiting helpers. Tests that start more than one run clear
    // `out` between them.
    QByteArray out;
    QByteArray err;
};

TEST_F(BatchFollowTest, RowsComeAsLinesEndThroughTruncationAndRotationUntilTerminated) {
    const QString folder = dir.path();
    const GrowingLog::Text start = GrowingLog::Make(3);
    // The third argument is taken from start's line count, so that `whole`, made of start followed
    // by grown, can be treated as one log.
    const GrowingLog::Text grown = GrowingLog::Make(15, 4, start.lines.size() + 1);
    GrowingLog::Text whole = start;
    whole.bytes += grown.bytes;
    whole.frames += grown.frames;
    // The plain header, of a log with no frame, with the two columns before it.
    QProcess plain;
    plain.start(QStringLiteral(ZORV_DECODE_BINARY), {"/dev/null"});
    ASSERT_TRUE(plain.waitForFinished(kWaitMs));
    // Decoding /dev/null gives only the plain header. Putting the two follow columns in front of
    // it gives the header --follow writes.
    const QByteArray header = "time_utc,line," + plain.readAllStandardOutput();
    QByteArray expected = header + FollowRows(folder, start);
    ASSERT_TRUE(writer.Write(start.bytes));
    Start();
    ASSERT_TRUE(OutputReaches(expected));
    EXPECT_EQ(out, expected);

    ASSERT_TRUE(writer.Append(grown.bytes));
    // Rebuilt from the whole text because `out` is cumulative. The header is written once, at the
    // start.
    expected = header + FollowRows(folder, whole);
    ASSERT_TRUE(OutputReaches(expected));
    EXPECT_EQ(out, expected);

    ASSERT_TRUE(writer.Truncate());
    // Truncation is reported on standard error and the file is read again from its start. No new
    // header appears, so the rows of `again` are simply appended to `expected`.
    ASSERT_TRUE(ErrorSays("was truncated: reading it again from its start"));
    const GrowingLog::Text again = GrowingLog::Make(2);
    ASSERT_TRUE(writer.Append(again.bytes));
    expected += FollowRows(folder, again);
    ASSERT_TRUE(OutputReaches(expected));
    EXPECT_EQ(out, expected);

    ASSERT_TRUE(writer.Rotate());
    const GrowingLog::Text rotated = GrowingLog::Make(4);
    ASSERT_TRUE(writer.Append(rotated.bytes));
    // The replacing file already holds its rows when the message is awaited. Its rows, too, are
    // appended without a header.
    ASSERT_TRUE(ErrorSays("was replaced: reading it again from its start"));
    expected += FollowRows(folder, rotated);
    ASSERT_TRUE(OutputReaches(expected));
    EXPECT_EQ(out, expected);

    ::kill(static_cast<pid_t>(follower.processId()), SIGTERM);
    // SIGTERM must end the run normally with code 0. Output still in the pipe is read after the
    // exit, to show nothing was written beyond `expected`.
    ASSERT_TRUE(follower.waitForFinished(kWaitMs));
    EXPECT_EQ(follower.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(follower.exitCode(), 0);
    EXPECT_EQ(out + follower.readAllStandardOutput(), expected);
}

TEST_F(BatchFollowTest, DeletedLogEndsTheRunWithAMessage) {
    ASSERT_TRUE(writer.Write(GrowingLog::Make(1).bytes));
    Start();
    // This prefix of the follow header shows the follower is running and has opened the log before
    // it is deleted.
    ASSERT_TRUE(OutputReaches("time_utc,line,frame,"));
    ASSERT_TRUE(writer.Delete());
    ASSERT_TRUE(follower.waitForFinished(kWaitMs));
    EXPECT_EQ(follower.exitCode(), 1);
    const QByteArray message = follower.readAllStandardError();
    EXPECT_TRUE(message.startsWith("zorv1-decode: stopped following ")) << message.toStdString();
    // Deletion must produce exactly one line of explanation on standard error.
    EXPECT_EQ(message.count('\n'), 1);
}

// Ctrl+C, and a closed terminal, end the run as SIGTERM does.
TEST_F(BatchFollowTest, InterruptEndsCleanly) {
    for (const int signal : {SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // Each signal gets a fresh run on an empty log. Clearing the log at the end of the loop
        // leaves the next pass starting from the same state.
        ASSERT_TRUE(writer.Write({}));
        out.clear();
        Start();
        ASSERT_TRUE(OutputReaches("time_utc,line,frame,"));
        ::kill(static_cast<pid_t>(follower.processId()), signal);
        ASSERT_TRUE(follower.waitForFinished(kWaitMs));
        EXPECT_EQ(follower.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(follower.exitCode(), 0);
        // A clean interrupt prints nothing at all on standard error.
        EXPECT_TRUE(follower.readAllStandardError().isEmpty());
        ASSERT_TRUE(writer.Clear());
    }
}

// Under nohup SIGHUP is ignored when the run starts: it stays ignored, and a
// closed terminal does not end the follow.
TEST_F(BatchFollowTest, AHangUpIgnoredAtTheStartStaysIgnored) {
    QProcess plain;
    plain.start(QStringLiteral(ZORV_DECODE_BINARY), {"/dev/null"});
    ASSERT_TRUE(plain.waitForFinished(kWaitMs));
    // Only the follow header is expected at first, because the log starts empty.
    QByteArray expected = "time_utc,line," + plain.readAllStandardOutput();
    ASSERT_TRUE(writer.Write({}));
    // The modifier runs in the child before exec, so the decoder starts with SIGHUP already
    // ignored.
    follower.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    Start();
    ASSERT_TRUE(OutputReaches(expected));
    ::kill(static_cast<pid_t>(follower.processId()), SIGHUP);
    // The wait gives the hang-up time to act. The follower must still be running afterwards and
    // must keep decoding appended frames.
    QTest::qWait(300);
    ASSERT_EQ(follower.state(), QProcess::Running);
    const GrowingLog::Text text = GrowingLog::Make(2);
    ASSERT_TRUE(writer.Append(text.bytes));
    expected += FollowRows(dir.path(), text);
    ASSERT_TRUE(OutputReaches(expected));
    EXPECT_EQ(out, expected);
    ::kill(static_cast<pid_t>(follower.processId()), SIGTERM);
    ASSERT_TRUE(follower.waitForFinished(kWaitMs));
    EXPECT_EQ(follower.exitCode(), 0);
}

// With --anywhere a stamped log, and a frame appended wrapped over two lines
// written apart, give the rows and near misses --anywhere gives for the whole
// log read at once, the wrapped frame once and whole.
TEST_F(BatchFollowTest, AnywhereFollowsAsTheWholeLogReads) {
    QFile source(QStringLiteral(ZORV_SOURCE_DIR "/tests/data/real-logs/fldigi.txt"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray start = source.readAll();
    const QString path = dir.filePath(QStringLiteral("fldigi.txt"));
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly) && log.write(start) == start.size() && log.flush());
    follower.start(QStringLiteral(ZORV_DECODE_BINARY), {"--follow", "--anywhere", path});
    ASSERT_TRUE(follower.waitForStarted());
    // Near misses are reported on standard error. Waiting for this one shows the follower has read
    // the starting contents before anything is appended.
    ASSERT_TRUE(ErrorSays("line 10: 16 characters after ZORV"));
    // The frame is written in two pieces with a pause between them, so the follower can see the
    // first line alone. It must still give the frame as a single row.
    log.write("RX (2026-12-12 22:50Z): ZORV 61 C2 4A A3 A0 0000 1A2C\n");
    log.flush();
    QTest::qWait(300);
    log.write("RX (2026-12-12 22:51Z): 80 00 5E 60\n");
    log.close();

    // Decoding the finished file without --follow gives the reference rows and near misses. The
    // follow run must match both exactly.
    QProcess whole;
    whole.start(QStringLiteral(ZORV_DECODE_BINARY), {"--anywhere", path});
    ASSERT_TRUE(whole.waitForFinished(kWaitMs));
    const QByteArray expected = whole.readAllStandardOutput();
    // Confirms the reference really holds a row for the appended frame, stamped with the first
    // piece's time.
    ASSERT_TRUE(expected.contains("2026-12-12T22:50:00Z,17,8,"));
    ASSERT_TRUE(OutputReaches(expected));
    ::kill(static_cast<pid_t>(follower.processId()), SIGTERM);
    ASSERT_TRUE(follower.waitForFinished(kWaitMs));
    // Reads what is left after the exit, so `out` and `err` hold everything the run wrote.
    out += follower.readAllStandardOutput();
    err += follower.readAllStandardError();
    EXPECT_EQ(out, expected);
    EXPECT_EQ(err, whole.readAllStandardError());
    EXPECT_EQ(follower.exitCode(), 0);
}

// The log's name taken over by a folder or a named pipe while it is followed
// ends the run with the reason and exit status 1, every time.
TEST_F(BatchFollowTest, LogReplacedByAFolderOrAPipeEndsTheRunWithAMessage) {
    const GrowingLog::Text text = GrowingLog::Make(1);
    // Each replacement is made three times, each time on a fresh log, so the message and the exit
    // status must not depend on timing.
    for (const GrowingLog::Replacement& replacement : GrowingLog::kReplacements) {
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(testing::Message() << replacement.name << ", run " << run);
            ASSERT_TRUE(writer.Write(text.bytes));
            out.clear();
            Start();
            ASSERT_TRUE(OutputReaches("time_utc,line,frame,"));
            // `make` is a pointer to a Writer member function and is called on this test's writer.
            ASSERT_TRUE((writer.*replacement.make)());
            ASSERT_TRUE(follower.waitForFinished(kWaitMs));
            EXPECT_EQ(follower.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(follower.exitCode(), 1);
            // Standard error must hold exactly one line: the program prefix, the encoded path and
            // the replacement's reason.
            EXPECT_EQ(follower.readAllStandardError(), "zorv1-decode: stopped following " +
                                                           QFile::encodeName(writer.Path()) + ": " +
                                                           replacement.reason + "\n");
            ASSERT_TRUE(writer.Clear());
        }
    }
}

// The times of an audio log have milliseconds; --follow --anywhere writes
// them as --anywhere does, whole seconds too.
TEST_F(BatchFollowTest, AnywhereFollowWritesTheTimesAnywhereWrites) {
    // Offsets of 0.25 s and 2.0 s from 21:12:03 give 21:12:03.250Z and 21:12:05Z. The second time
    // is written with no fraction, and --follow --anywhere must do the same.
    const QDateTime start(QDate(2026, 11, 30), QTime(21, 12, 3), Qt::UTC);
    std::string log;
    log += AudioLog::Line(start, 0.25, "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
    log += AudioLog::Line(start, 2.0, "ZORV 61 C2 4A A3 A0 0000 1A2C 80 00 5E 60");
    ASSERT_TRUE(writer.Write(QByteArray::fromStdString(log)));

    QProcess whole;
    whole.start(QStringLiteral(ZORV_DECODE_BINARY), {"--anywhere", writer.Path()});
    ASSERT_TRUE(whole.waitForFinished(kWaitMs));
    const QByteArray expected = whole.readAllStandardOutput();
    ASSERT_TRUE(expected.contains("\n2026-11-30T21:12:03.250Z,1,1,"));
    ASSERT_TRUE(expected.contains("\n2026-11-30T21:12:05Z,2,2,"));

    follower.start(QStringLiteral(ZORV_DECODE_BINARY), {"--follow", "--anywhere", writer.Path()});
    ASSERT_TRUE(follower.waitForStarted());
    ASSERT_TRUE(OutputReaches(expected));
    ::kill(static_cast<pid_t>(follower.processId()), SIGTERM);
    ASSERT_TRUE(follower.waitForFinished(kWaitMs));
    EXPECT_EQ(out + follower.readAllStandardOutput(), expected);
}

// Each write of --follow holds whole rows, so that a run killed at any moment
// (SIGKILL included) leaves no row cut. Standard output is a socket that keeps
// each write apart (SOCK_SEQPACKET), and the rows of the log's start are many
// times the C library's 4 KB block.
TEST_F(BatchFollowTest, EachWriteHoldsWholeRows) {
    // With 600 frames the expected output exceeds 100 KB, far beyond one stdio block. Output
    // flushed only when a block fills would therefore split rows across writes.
    const GrowingLog::Text text = GrowingLog::Make(600);
    ASSERT_TRUE(writer.Write(text.bytes));
    const QByteArray expected =
        QByteArray::fromStdString(CsvWriter::OriginHeader()) + FollowRows(dir.path(), text);
    ASSERT_GT(expected.size(), 100 * 1024);

    int sockets[2];
    // With SOCK_SEQPACKET, each recv returns exactly one write made by the child. dup2 onto
    // standard output clears close-on-exec on the copy, so only that descriptor survives the exec.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    QByteArray binary = ZORV_DECODE_BINARY;
    QByteArray option = "--follow";
    QByteArray path = QFile::encodeName(writer.Path());
    char* argv[] = {binary.data(), option.data(), path.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn lets the child's standard output be this socket, where QProcess would connect it
    // to a pipe, which does not keep writes apart.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    ASSERT_EQ(spawned, 0);

    QList<QByteArray> writes;
    QByteArray all;
    // A write up to 1 MB arrives whole. A longer message would be cut off at this size by a
    // sequenced-packet socket.
    std::vector<char> message(1 << 20);
    while (all.size() < expected.size()) {
        pollfd ready{sockets[0], POLLIN, 0};
        // Stops on a timeout, an error or end of file. The comparison below then shows what was
        // missing.
        if (::poll(&ready, 1, kWaitMs) != 1) break;
        const ssize_t got = ::recv(sockets[0], message.data(), message.size(), 0);
        if (got <= 0) break;
        writes.append(QByteArray(message.data(), got));
        all += writes.back();
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(sockets[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(all, expected);
    // Each write ending in a line end shows that no row was split across two writes.
    for (const QByteArray& write : writes) EXPECT_TRUE(write.endsWith('\n')) << write.size() << " bytes";
}

// One refused command line, with its expected exit code and text on standard error. PrintTo prints
// only the name, so failures name the case.
struct RefusedCase {
    const char* name;
    QStringList args;
    int exitCode;
    const char* message;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class BatchFollowRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(BatchFollowRefusedTest, SaysWhyAndEnds) {
    QProcess process;
    process.start(QStringLiteral(ZORV_DECODE_BINARY), GetParam().args);
    // With standard input closed, a run that reads it sees end of file rather than waiting for
    // input.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(kWaitMs));
    EXPECT_EQ(process.exitCode(), GetParam().exitCode);
    const QByteArray message = process.readAllStandardError();
    EXPECT_TRUE(message.contains(GetParam().message)) << message.toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());  // not even a header
}

// Bad arguments expect code 2, while a path that cannot be followed expects 1. The last lambda
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchFollowRefusedTest,
    testing::Values(RefusedCase{"StandardInput", {"--follow"}, 2, "standard input cannot be followed"},
                    RefusedCase{"Dash", {"--follow", "-"}, 2, "standard input cannot be followed"},
                    RefusedCase{
                        "WithFrame", {"--follow", "--frame", "2", "pass.txt"}, 2, "exclude each other"},
                    RefusedCase{"MissingFile", {"--follow", "/nonexistent/pass.txt"}, 1, "cannot read"},
                    RefusedCase{"NamedDevice", {"--follow", "/dev/zero"}, 1, "not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
