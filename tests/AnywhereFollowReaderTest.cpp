// AnywhereFollowReader: a followed log read with the find-anywhere rule gives,
// piece after piece of whole lines, what one reading of the whole log gives.
#include "reading/AnywhereFollowReader.h"
#include "reading/FrameFinder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QRandomGenerator>

#include "tests/support/FrameCalls.h"

#include <gtest/gtest.h>

namespace {

struct Event {
    QString text;  // the frame line, or the near miss as told
    FrameOrigin origin;
    bool operator==(const Event&) const = default;
    friend void PrintTo(const Event& e, std::ostream* os) {
        *os << e.text.toStdString() << " #" << e.origin.number << " line " << e.origin.line << " "
            << e.origin.time.toString(Qt::ISODate).toStdString();
    }
};

QList<Event> WholeReading(const QByteArray& bytes) {
    QList<Event> events;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    FrameFinder finder;
    FrameCalls handlers;
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) {
        events.append({frame.toString(), origin});
    };
    handlers.missed = [&](const NearMiss& miss) { events.append({miss.Text(), {}}); };
    EXPECT_TRUE(finder.Scan(buffer, handlers));
    return events;
}

// The lines of `bytes` (each with its end) in pieces of 1 to 4 lines.
QList<QByteArray> PiecesOfLines(const QByteArray& bytes, quint32 seed) {
    QRandomGenerator random(seed);
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        for (int lines = random.bounded(1, 5); lines > 0 && end < bytes.size(); --lines) {
            end = bytes.indexOf('\n', end);
            end = end < 0 ? bytes.size() : end + 1;
        }
        pieces.append(bytes.mid(start, end - start));
        start = end;
    }
    return pieces;
}

class AnywhereFollowReaderTest : public testing::TestWithParam<const char*> {};

// Frames wrapped over lines that arrive in different pieces come out once,
// whole, with the number, line and time a reading of the whole log gives; a
// near miss is told as it would be (all but a frame cut short by the end of
// the log, which a log still being written cannot know of).
TEST_P(AnywhereFollowReaderTest, PiecesOfLinesGiveWhatTheWholeLogGives) {
    const QByteArray bytes = FileBytes(
        QStringLiteral(ZORV_SOURCE_DIR "/tests/data/real-logs/%1.txt").arg(QLatin1String(GetParam())));
    ASSERT_FALSE(bytes.isEmpty());
    QList<Event> expected = WholeReading(bytes);
    ASSERT_FALSE(expected.isEmpty());

    for (const quint32 seed : {1u, 2u, 3u}) {
        QList<Event> events;
        int restarts = 0;
        FrameCalls calls(
            [&](QStringView frame, const FrameOrigin& origin) {
                events.append({frame.toString(), origin});
            },
            [&](const NearMiss& miss) {
                events.append({miss.Text(), {}});
            });
        calls.restarted = [&](LogSink::Restart) { ++restarts; };
        AnywhereFollowReader sink(calls, {});
        sink.Restarted(LogSink::Restart::Start);
        for (const QByteArray& piece : PiecesOfLines(bytes, seed)) sink.Bytes(piece, 0);
        ASSERT_LE(events.size(), expected.size());
        EXPECT_EQ(events, expected.mid(0, events.size())) << "seed " << seed;
        // Only a near miss at the very end may still be waiting for more lines.
        for (const Event& left : expected.mid(events.size()))
            EXPECT_TRUE(left.text.startsWith("line ")) << left.text.toStdString();

        // Read again from the start: numbers and lines begin at 1 again.
        events.clear();
        sink.Restarted(LogSink::Restart::Truncated);
        sink.Bytes(bytes, 0);
        EXPECT_EQ(restarts, 2);
        EXPECT_EQ(events, expected.mid(0, events.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(RealLogs, AnywhereFollowReaderTest,
                         testing::Values("fldigi", "wrapped-40", "wrapped-64", "copy-errors", "mixed-times"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
