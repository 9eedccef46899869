// LogFollower on a real file written in pieces, with change notification only
// and with polling only.
#include "reading/LogFollower.h"
#include "tests/support/FollowWatches.h"
#include "tests/support/GrowingLog.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <ostream>

namespace {

using GrowingLog::Line;

// Keeps what the follower hands over, line by line.
class RecordingSink : public LogSink {
public:
    void Restarted(Restart why) override {
        restarts.append(why);
        previous = std::move(lines);
        lines.clear();
    }
    void Bytes(QByteArrayView chunk, qint64 firstLine) override {
        if (chunk.isEmpty() || (chunk.back() != '\n' && chunk.back() != '\r')) cutLines = true;
        qint64 number = firstLine;
        for (qsizetype start = 0; start < chunk.size();) {
            qsizetype end = start;
            while (chunk[end] != '\r' && chunk[end] != '\n') ++end;
            lines.append({chunk.sliced(start, end - start).toByteArray(), number++});
            end += chunk.sliced(end).startsWith("\r\n") ? 2 : 1;
            start = end;
        }
    }
    void Gone(const QString& why) override { reason = why; }

    QList<Restart> restarts;
    QList<Line> lines;     // since the last restart
    QList<Line> previous;  // before it
    bool cutLines = false;
    QString reason;
};

class LogFollowerTest : public testing::TestWithParam<WatchCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(writer.Write({}));
    }
    void Start() {
        follower.emplace(writer.Path(), sink, GetParam().watch);
        ASSERT_EQ(follower->Start(), "");
    }
    bool WaitForLines(const QList<Line>& expected) {
        return QTest::qWaitFor([&] { return sink.lines.size() >= expected.size(); }, 5000);
    }

    QTemporaryDir dir;
    GrowingLog::Writer writer{dir.filePath(QStringLiteral("pass.txt")), 20261130};
    RecordingSink sink;
    std::optional<LogFollower> follower;
};

TEST_P(LogFollowerTest, GrowingLogArrivesAsWholeLinesOnce) {
    const GrowingLog::Text before = GrowingLog::Make(3);
    ASSERT_TRUE(writer.Write(before.bytes));
    Start();
    EXPECT_EQ(sink.lines, before.lines);
    const GrowingLog::Text after = GrowingLog::Make(40, 4, before.lines.size() + 1);
    ASSERT_TRUE(writer.Append(after.bytes));
    EXPECT_TRUE(WaitForLines(before.lines + after.lines));
    EXPECT_EQ(sink.lines, before.lines + after.lines);
    EXPECT_EQ(sink.restarts, QList<LogSink::Restart>({LogSink::Restart::Start}));
    EXPECT_FALSE(sink.cutLines);
}

// A line is held back until its end arrives, however long that takes.
TEST_P(LogFollowerTest, LineWithoutItsEndWaits) {
    Start();
    ASSERT_TRUE(writer.Write("qsb\r\nZORV0180"));
    EXPECT_TRUE(WaitForLines({{"qsb", 1}}));
    QTest::qWait(300);
    EXPECT_EQ(sink.lines, QList<Line>({{"qsb", 1}}));
    ASSERT_TRUE(writer.Write("01A0B01234F0128040605A\r"));
    EXPECT_TRUE(WaitForLines({{"qsb", 1}, {"ZORV018001A0B01234F0128040605A", 2}}));
    // The LF of a CR LF pair comes in a write of its own and makes no line.
    ASSERT_TRUE(writer.Write("\nqrm\n"));
    const QList<Line> all = {{"qsb", 1}, {"ZORV018001A0B01234F0128040605A", 2}, {"qrm", 3}};
    EXPECT_TRUE(WaitForLines(all));
    EXPECT_EQ(sink.lines, all);
}

TEST_P(LogFollowerTest, TruncatedLogIsReadAgainFromItsStart) {
    ASSERT_TRUE(writer.Write(GrowingLog::Make(5).bytes));
    Start();
    ASSERT_TRUE(writer.Truncate());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.restarts.size() == 2; }, 5000));
    EXPECT_EQ(sink.restarts.back(), LogSink::Restart::Truncated);
    const GrowingLog::Text again = GrowingLog::Make(4);
    ASSERT_TRUE(writer.Append(again.bytes));
    EXPECT_TRUE(WaitForLines(again.lines));
    EXPECT_EQ(sink.lines, again.lines);
}

// Rotation: what the old file got before it was renamed still counts (its
// last line needs no end), then the new file is read from its start.
TEST_P(LogFollowerTest, RotatedLogIsReadToItsEndThenTheNewOne) {
    Start();
    const GrowingLog::Text old = GrowingLog::Make(2);
    ASSERT_TRUE(writer.Append(old.bytes));
    ASSERT_TRUE(WaitForLines(old.lines));
    ASSERT_TRUE(writer.Write("last words"));
    ASSERT_TRUE(writer.Rotate());
    const GrowingLog::Text fresh = GrowingLog::Make(3);
    ASSERT_TRUE(writer.Write(fresh.bytes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.restarts.size() == 2; }, 5000));
    EXPECT_EQ(sink.restarts.back(), LogSink::Restart::Replaced);
    EXPECT_EQ(sink.previous, old.lines + QList<Line>({{"last words", old.lines.size() + 1}}));
    EXPECT_TRUE(WaitForLines(fresh.lines));
    EXPECT_EQ(sink.lines, fresh.lines);
    EXPECT_TRUE(sink.reason.isEmpty());
}

TEST_P(LogFollowerTest, DeletedLogEndsTheFollowWithAReason) {
    Start();
    const GrowingLog::Text text = GrowingLog::Make(2);
    ASSERT_TRUE(writer.Append(text.bytes + "tail"));
    ASSERT_TRUE(writer.Delete());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.reason.isEmpty(); }, 5000));
    EXPECT_TRUE(sink.reason.contains("deleted")) << sink.reason.toStdString();
    EXPECT_FALSE(follower->Following());
    EXPECT_EQ(sink.lines, text.lines + QList<Line>({{"tail", text.lines.size() + 1}}));
    // A file made under the name afterwards is not read.
    ASSERT_TRUE(writer.Write("ZORV018001A0B01234F0128040605A\n"));
    QTest::qWait(300);
    EXPECT_EQ(sink.lines.size(), text.lines.size() + 1);
}

// The name taken over by a folder or a named pipe ends the follow with the
// reason, from within the look that finds it (with notification, the
// watcher's own signal), and the lines read so far stay.
TEST_P(LogFollowerTest, LogReplacedByAFolderOrAPipeEndsTheFollow) {
    const GrowingLog::Text text = GrowingLog::Make(2);
    for (const GrowingLog::Replacement& replacement : GrowingLog::kReplacements) {
        SCOPED_TRACE(replacement.name);
        sink = {};
        ASSERT_TRUE(writer.Write(text.bytes));
        Start();
        ASSERT_EQ(sink.lines, text.lines);
        ASSERT_TRUE((writer.*replacement.make)());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.reason.isEmpty(); }, 5000));
        EXPECT_EQ(sink.reason, replacement.reason);
        EXPECT_FALSE(follower->Following());
        EXPECT_EQ(sink.lines, text.lines);
        // Whatever the watcher still had to say changes nothing now.
        QTest::qWait(200);
        EXPECT_EQ(sink.lines, text.lines);
        follower.reset();
        ASSERT_TRUE(writer.Clear());
    }
}

// A long log is caught up with in parts, the event loop running between
// them, so that a stop asked for meanwhile (Ctrl+C in the batch decoder) ends
// the follow after the part under way, with whole lines only.
TEST_P(LogFollowerTest, LongLogIsReadInPartsAndAStopBetweenThemEndsIt) {
    const GrowingLog::Text text = GrowingLog::Make(static_cast<int>(LogFollower::kPartBytes / 10));
    ASSERT_GT(text.bytes.size(), 4 * LogFollower::kPartBytes);
    ASSERT_TRUE(writer.Write(text.bytes));
    Start();
    const qsizetype first = sink.lines.size();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, text.lines.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sink.lines.size() > first; }, 5000));
    follower->Stop();
    const qsizetype stopped = sink.lines.size();
    EXPECT_LT(stopped, text.lines.size());
    QTest::qWait(300);
    EXPECT_EQ(sink.lines, text.lines.first(stopped));
    EXPECT_FALSE(sink.cutLines);

    // Left alone, the follow reads on to the end.
    sink = {};
    Start();
    EXPECT_TRUE(WaitForLines(text.lines));
    EXPECT_EQ(sink.lines, text.lines);
}

TEST(LogFollowerStartTest, WhatCannotBeFollowedIsRefusedBeforeTheSinkHearsOfIt) {
    RecordingSink sink;
    for (const char* path : {"/nonexistent/pass.txt", "/dev/zero", "/"}) {
        LogFollower follower(QString::fromLatin1(path), sink, {});
        EXPECT_FALSE(follower.Start().isEmpty()) << path;
        EXPECT_FALSE(follower.Following()) << path;
    }
    EXPECT_TRUE(sink.restarts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Watches, LogFollowerTest, FollowWatches(), WatchName);

}  // namespace
