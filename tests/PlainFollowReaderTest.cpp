// PlainFollowReader: the frames of whole lines, numbered by count and line.
#include "reading/PlainFollowReader.h"
#include "tests/support/FrameCalls.h"
#include "tests/support/GrowingLog.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One reported frame: its text, its count among frames and its line in the log, with defaulted
// equality so whole lists compare at once.
struct Found {
    QString frameLine;
    qint64 number = 0;
    qint64 line = 0;
    bool operator==(const Found&) const = default;
    friend void PrintTo(const Found& f, std::ostream* os) {
        *os << f.frameLine.toStdString() << " #" << f.number << " line " << f.line;
    }
};

// Turns GrowingLog's own record of the frames it wrote into the list the reader should report.
QList<Found> Expected(const GrowingLog::Text& text) {
    QList<Found> found;
    for (const GrowingLog::Frame& frame : text.frames)
        found.append({frame.frameLine, frame.number, frame.line});
    return found;
}

class PlainFollowReaderTest : public testing::Test {
protected:
    QList<Found> found;
    int pieces = 0;
    QList<LogSink::Restart> restarts;
    QString gone;
    // The lambda runs once, while the fixture is built, setting the restart and piece hooks after
    // the frame callback; calls must be declared before sink, which takes it.
    FrameCalls calls = [this] {
        FrameCalls calls([this](QStringView line, const FrameOrigin& origin) {
            found.append({line.toString(), origin.number, origin.line});
        });
        calls.restarted = [this](LogSink::Restart why) { restarts.append(why); };
        calls.piece = [this] { ++pieces; };
        return calls;
    }();
    // The second argument receives the reason passed to Gone.
    PlainFollowReader sink{calls, [this](const QString& reason) { gone = reason; }};
};

TEST_F(PlainFollowReaderTest, FramesCarryTheirNumberAndLineAcrossPieces) {
    const GrowingLog::Text first = GrowingLog::Make(3);
    // Bytes is told the line number its piece starts at, so the second piece starts after the
    // first's lines and numbers carry across.
    const GrowingLog::Text second = GrowingLog::Make(2, 4, first.lines.size() + 1);
    sink.Restarted(LogSink::Restart::Start);
    sink.Bytes(first.bytes, 1);
    sink.Bytes(second.bytes, first.lines.size() + 1);
    EXPECT_EQ(found, Expected(first) + Expected(second));
    // Each Bytes call counts as one piece.
    EXPECT_EQ(pieces, 2);
}

TEST_F(PlainFollowReaderTest, ReadAgainNumbersFromOneAndDropsAByteOrderMark) {
    const GrowingLog::Text text = GrowingLog::Make(2);
    sink.Restarted(LogSink::Restart::Start);
    sink.Bytes(text.bytes, 1);
    found.clear();
    // After Replaced, counting starts at 1 again: the same text gives the same frames, and the
    // leading UTF-8 byte order mark is neither a line nor part of one.
    sink.Restarted(LogSink::Restart::Replaced);
    sink.Bytes("\xEF\xBB\xBF" + text.bytes, 1);
    EXPECT_EQ(found, Expected(text));
    EXPECT_EQ(restarts, QList<LogSink::Restart>({LogSink::Restart::Start, LogSink::Restart::Replaced}));
    sink.Gone(QStringLiteral("deleted"));
    EXPECT_EQ(gone, "deleted");
}

// Noise, an over-long line and a frame split by a blank count as lines too.
TEST_F(PlainFollowReaderTest, EveryKindOfLineCounts) {
    const QByteArray frame = FrameLines::Frame(9).toLatin1();
    sink.Bytes("\r\n\n" + QByteArray(300, 'z') + "\r" + frame + "x\n" + frame + "\r\n", 7);
    EXPECT_EQ(found, QList<Found>({{frame, 1, 11}}));
}

}  // namespace
