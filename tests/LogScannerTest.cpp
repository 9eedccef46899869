#include "reading/LogScanner.h"
#include "tests/support/TrickleDevice.h"

#include "tests/support/QtPrinters.h"
#include <QBuffer>
#include <QStringList>
#include <algorithm>
#include <random>
#include <vector>

#include "tests/support/FrameCalls.h"

#include <gtest/gtest.h>

namespace {

QStringList Frames(const QByteArray& bytes, qint64 step = LogScanner::kChunkSize) {
    TrickleDevice device(bytes, step);
    QStringList lines;
    LogScanner scanner;
    EXPECT_TRUE(
        scanner.Scan(device, FrameCalls([&](QStringView line) { lines << line.toString(); }).AsSink()));
    return lines;
}

const QByteArray kFrame = "ZORV123456789ABCDEF0123456789A";
const QString kFrameText = QString::fromLatin1(kFrame);

struct EndCase {
    const char* name;
    QByteArray bytes;
    QStringList expected;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class LineEndTest : public testing::TestWithParam<EndCase> {};

// The same bytes pushed a piece at a time, as a log that is still being written.
QStringList FedFrames(const QByteArray& bytes, qsizetype piece) {
    QStringList lines;
    LogScanner scanner;
    FrameCalls onFrame([&](QStringView line) { lines << line.toString(); });
    scanner.Begin(onFrame);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        scanner.Feed(bytes.constData() + at, std::min(piece, bytes.size() - at));
    scanner.Finish();
    return lines;
}

// Every case once in one read, once a byte at a time, and pushed in pieces of
// one and of three bytes.
TEST_P(LineEndTest, SplitsLines) {
    EXPECT_EQ(Frames(GetParam().bytes), GetParam().expected);
    EXPECT_EQ(Frames(GetParam().bytes, 1), GetParam().expected);
    EXPECT_EQ(FedFrames(GetParam().bytes, 1), GetParam().expected);
    EXPECT_EQ(FedFrames(GetParam().bytes, 3), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEndTest,
    testing::Values(
        EndCase{"CrLf", "noise\r\n" + kFrame + "\r\nzorv\r\n", {kFrameText}},
        EndCase{"LfOnly", kFrame + "\n" + kFrame + "\n", {kFrameText, kFrameText}},
        EndCase{"CrOnly", kFrame + "\r" + kFrame + "\r", {kFrameText, kFrameText}},
        EndCase{
            "Mixed", kFrame + "\r\n" + kFrame + "\n" + kFrame + "\r", {kFrameText, kFrameText, kFrameText}},
        EndCase{"LastLineWithoutEnd", "x\r\n" + kFrame, {kFrameText}},
        EndCase{"CrLfCountsOnce", kFrame + "\r\n\r\n" + kFrame, {kFrameText, kFrameText}},
        EndCase{"BlanksAndCase", "  z o r v 12 34 56 78 9a bcde f012 34 56 78 9a \r\n", {kFrameText}},
        EndCase{"TabCounts", "ZORV123456789ABCDEF0123456789\t\n", {"ZORV123456789ABCDEF0123456789\t"}},
        EndCase{"NoiseSkipped", "hello\r\nzor\r\nzorw\r\n\r\n", {}},
        EndCase{"ByteOrderMark", "\xEF\xBB\xBF" + kFrame + "\n", {kFrameText}},
        EndCase{"ByteOrderMarkCutShort", "\xEF\xBB", {}},
        EndCase{"ByteOrderMarkOnlyOnce", "\xEF\xBB\xBF\xEF\xBB\xBF" + kFrame + "\n", {}},
        EndCase{"NulBytesCount",
                QByteArray("ZORV123456789ABCDEF012345678\0\0\n", 31),
                {QString::fromLatin1("ZORV123456789ABCDEF012345678\0\0", 30)}},
        EndCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Slashed zeros and a euro sign in the uplink command field, in both encodings;
// a line that breaks a UTF-8 sequence with a blank is read as Windows-1252.
TEST(LogScannerTest, Utf8AndWindows1252LinesMixed) {
    const QByteArray rest = " 12 34 56 78 9a \xE2\x82\xAC"
                            "bcd f012 34 56 78\n";
    const QByteArray utf8 = "zorv \xC3\xB8\xC3\x98" + rest;
    const QByteArray cp1252 = "zorv \xF8\xD8 12 34 56 78 9a \x80"
                              "bcd f012 34 56 78\n";
    const QByteArray broken = "zorv \xC3 \xB8 12 34 56 78 9a bcde f012 34 56 78\n";
    const QString expected = QString::fromUtf8("ZORV00123456789A€BCDF012345678");
    EXPECT_EQ(Frames(utf8 + cp1252 + broken),
              QStringList({expected, expected, QString::fromUtf8("ZORVÃ¸123456789ABCDEF012345678")}));
}

// A line of many blanks around a frame is a frame however long it is; a line
// with more characters than a frame can have is dropped without being kept.
TEST(LogScannerTest, LongLines) {
    const QByteArray blanks(3 * LogScanner::kChunkSize, ' ');
    EXPECT_EQ(Frames(blanks + kFrame + blanks + "\nx"), QStringList{kFrameText});
    const QByteArray junk(3 * LogScanner::kChunkSize, 'A');
    EXPECT_EQ(Frames("zorv" + junk + "\n" + kFrame), QStringList{kFrameText});
    EXPECT_EQ(Frames("zorv" + junk.left(26) + "\n"), QStringList{"ZORV" + junk.left(26)});
    EXPECT_EQ(Frames(junk + kFrame + "\n" + kFrame), QStringList{kFrameText});
}

// Stop() from the handler ends the scan at that frame: the frames after it are
// not handed over, nothing past the read that held its line end is taken, and
// the next scan starts afresh.
TEST(LogScannerTest, StopEndsTheScanAtThatFrame) {
    const QByteArray log = "x\n" + kFrame + "\n" + kFrame + "\r\n" + kFrame + "\n";
    const qint64 secondEnd = 2 + 31 + 31;  // through the second frame's CR
    for (const qint64 step : {qint64(1), qint64(5), qint64(64)}) {
        TrickleDevice device(log, step);
        LogScanner scanner;
        int frames = 0;
        EXPECT_TRUE(scanner.Scan(device, FrameCalls([&](QStringView) {
                                             if (++frames == 2) scanner.Stop();
                                         }).AsSink()));
        EXPECT_EQ(frames, 2) << step;
        EXPECT_GE(device.Consumed(), secondEnd) << step;
        EXPECT_LT(device.Consumed(), secondEnd + step) << step;
        TrickleDevice again(log, step);
        frames = 0;
        EXPECT_TRUE(scanner.Scan(again, FrameCalls([&](QStringView) { ++frames; }).AsSink()));
        EXPECT_EQ(frames, 3) << step;
    }
    // On the last line, which has no end mark.
    TrickleDevice device(kFrame, 7);
    LogScanner scanner;
    QStringList lines;
    EXPECT_TRUE(scanner.Scan(device, FrameCalls([&](QStringView line) {
                                         lines << line.toString();
                                         scanner.Stop();
                                     }).AsSink()));
    EXPECT_EQ(lines, QStringList{kFrameText});
}

// The opt-in line count gives each frame's line, whatever the line ends and
// however the log is cut into pieces; off, it gives nothing.
TEST(LogScannerTest, CountsLinesWhenAsked) {
    std::mt19937 random(4);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const char* const kEnds[] = {"\n", "\r\n", "\r"};
    for (int round = 0; round < 50; ++round) {
        QByteArray log;
        std::vector<qint64> expected;
        const int lines = 1 + pick(300);
        for (int line = 1; line <= lines; ++line) {
            if (pick(4) == 0) {
                log += kFrame;
                expected.push_back(line);
            } else {
                // Never empty: a CR, an empty line and a LF would be one line end.
                log += QByteArray(1 + pick(150), "xy \xC3"[pick(4)]);
            }
            if (line < lines || pick(2)) log += kEnds[pick(3)];
        }
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(64), log.size() + 1}) {
            LogScanner scanner;
            scanner.CountLines(true);
            std::vector<qint64> got;
            FrameCalls onFrame([&](QStringView) { got.push_back(scanner.FrameLineNumber()); });
            scanner.Begin(onFrame);
            for (qsizetype at = 0; at < log.size(); at += piece)
                scanner.Feed(log.constData() + at, std::min(piece, log.size() - at));
            scanner.Finish();
            ASSERT_EQ(got, expected) << round << " " << piece;
        }
    }
    LogScanner scanner;
    std::vector<qint64> got;
    TrickleDevice device("x\n" + kFrame, 5);
    EXPECT_TRUE(scanner.Scan(
        device, FrameCalls([&](QStringView) { got.push_back(scanner.FrameLineNumber()); }).AsSink()));
    EXPECT_EQ(got, std::vector<qint64>{0});
}

TEST(LogScannerTest, ReadErrorIsReported) {
    TrickleDevice device(kFrame + "\n" + kFrame + "\n", 8, 16);
    LogScanner scanner;
    EXPECT_FALSE(scanner.Scan(device, FrameCalls([](QStringView) {}).AsSink()));
    EXPECT_EQ(scanner.ErrorString(), u"Input/output error");
}

}  // namespace
