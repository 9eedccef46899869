#include "reading/FrameFinder.h"
#include "frame/FrameFormat.h"
#include "platform/Windows1252.h"
#include "reading/LogScanner.h"
#include "reading/Utf8Decoder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TrickleDevice.h"

#include "tests/support/QtPrinters.h"
#include <QMap>
#include <QStringList>

#include "tests/support/FrameCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// What a run of the finder hands over, one text per frame or near miss, in order:
// "#2 line 3 2026-12-12T22:41:07.000Z ZORV..." or "line 14: 23 characters after ZORV".
struct Outcome {
    QStringList events;
    qint64 frames = 0;
    qint64 nearMisses = 0;
    std::size_t peakPending = 0;
    qint64 cuts = 0;
};

QString FrameText(QStringView frame, const FrameOrigin& origin) {
    return QStringLiteral("#%1 line %2 %3 %4")
        .arg(origin.number)
        .arg(origin.line)
        .arg(origin.time.isValid() ? origin.time.toString(Qt::ISODateWithMs) : QStringLiteral("-"))
        .arg(frame);
}

// The bytes fed whole, or in pieces of the given sizes (the last repeated).
Outcome Find(const QByteArray& bytes, const std::vector<qsizetype>& pieces = {}) {
    Outcome run;
    FrameFinder finder;
    FrameCalls handlers;
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) {
        run.events << FrameText(frame, origin);
        ++run.frames;
    };
    handlers.missed = [&](const NearMiss& nearMiss) {
        run.events << nearMiss.Text();
        ++run.nearMisses;
    };
    finder.Begin(handlers);
    qsizetype at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        const qsizetype size = pieces.empty() ? bytes.size() : pieces[std::min(i, pieces.size() - 1)];
        const qsizetype n = std::min(size, bytes.size() - at);
        finder.Feed(bytes.constData() + at, n);
        at += n;
    }
    finder.Finish();
    run.peakPending = finder.PeakPendingEvents();
    run.cuts = finder.EncodingCuts();
    return run;
}

std::vector<qsizetype> RandomPieces(std::mt19937& random, qsizetype total) {
    std::vector<qsizetype> pieces;
    for (qsizetype at = 0; at < total;) {
        const qsizetype n = std::uniform_int_distribution<qsizetype>(1, 17)(random);
        pieces.push_back(n);
        at += n;
    }
    return pieces;
}

const QByteArray kSpaced = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60";
const QString kFrame = QStringLiteral("ZORV9CC450A3B200001A2C80005E60");

QString FrameAt(int number, int line, const QString& frame = kFrame, const char* time = "-") {
    return QStringLiteral("#%1 line %2 %3 %4").arg(number).arg(line).arg(QString::fromLatin1(time), frame);
}

struct FindCase {
    const char* name;
    QByteArray bytes;
    QStringList expected;
    friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
};

class FrameFinderCaseTest : public testing::TestWithParam<FindCase> {};

// Each case whole, a byte at a time and in random pieces.
TEST_P(FrameFinderCaseTest, Finds) {
    const FindCase& c = GetParam();
    EXPECT_EQ(Find(c.bytes).events, c.expected);
    EXPECT_EQ(Find(c.bytes, {1}).events, c.expected);
    std::mt19937 random(11);
    for (int round = 0; round < 5; ++round)
        EXPECT_EQ(Find(c.bytes, RandomPieces(random, c.bytes.size())).events, c.expected) << round;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameFinderCaseTest,
    testing::Values(
        FindCase{"PlainLine", kSpaced + "\n", {FrameAt(1, 1)}},
        FindCase{"MidLine", "noise\nde dl1abc " + kSpaced + " k\n", {FrameAt(1, 2)}},
        FindCase{"WithoutBlanksMidLine", "qsb ZORV9CC450A3B200001A2C80005E60qsb\n", {FrameAt(1, 1)}},
        FindCase{"SmallLetters", "zorv 9c c4 50 a3 b2 0000 1a2c 80 00 5e 60", {FrameAt(1, 1)}},
        FindCase{"AcrossLines", "x\nZORV 9C C4 50 A3\nB2 0000 1A\n2C 80 00 5E 60\n", {FrameAt(1, 2)}},
        FindCase{
            "WrapInsideFieldWithBlanks", "ZORV 9C C4 50 A3 B2 00 \n  00 1A2C 80 00 5E 60", {FrameAt(1, 1)}},
        FindCase{
            "MarkerAcrossLines", "x\nqsb ZO\r\nRV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60", {FrameAt(1, 2)}},
        FindCase{"MarkerWithBlanks", "Z O R V 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60", {FrameAt(1, 1)}},
        FindCase{"TwoFramesRunTogether",
                 kSpaced + kSpaced + "\n" + kSpaced,
                 {FrameAt(1, 1), FrameAt(2, 1), FrameAt(3, 2)}},
        FindCase{"ShortBeforeNextMarker",
                 "ZORV 9C C4\n" + kSpaced,
                 {"line 1: 4 characters after ZORV", FrameAt(1, 2)}},
        FindCase{"MarkerInsideFrame",
                 "ZORV12345678901234567890ZORV9CC450A3B200001A2C80005E60",
                 {"line 1: 20 characters after ZORV", FrameAt(1, 1)}},
        FindCase{"ShortAtTheEnd", "ZORV 12 3", {"line 1: 3 characters after ZORV"}},
        // Nothing after a marker starts no frame.
        FindCase{"OneCharacter", "ZORV 1\nZORV", {"line 1: 1 character after ZORV"}},
        FindCase{"MarkerAtTheVeryEnd", "x\r\nZORV", {}},
        FindCase{"DigitAtTheVeryEnd", "x\r\nZORV 1", {"line 2: 1 character after ZORV"}},
        FindCase{"NothingBeforeAFrame", "cq de zorv\r\n" + kSpaced, {FrameAt(1, 2)}},
        // Letters held for a marker that never comes are characters.
        FindCase{"HeldLettersAtTheEnd",
                 "ZORV123456789012345678901234ZO",
                 {FrameAt(1, 1, "ZORV123456789012345678901234ZO")}},
        FindCase{"HeldLettersNotAMarker",
                 "ZORV12345678901234567890123ZORX",
                 {FrameAt(1, 1, "ZORV12345678901234567890123ZOR")}},
        FindCase{"ZzMarker", "ZZORV9CC450A3B200001A2C80005E60", {FrameAt(1, 1)}},
        // Copy errors in a copy that keeps the blanks.
        FindCase{"DroppedCharacter",
                 "ZORV 9C C4 50 A3 B2 000 1A2C 80 00 5E 60\nqsb\n",
                 {"line 1: field 6 has 3 digits"}},
        FindCase{"AddedCharacter",
                 "ZORV 9C C4 500 A3 B2 0000 1A2C 80 00 5E 60\n",
                 {"line 1: field 3 has 3 digits"}},
        FindCase{"AddedAtTheEnd",
                 "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 600\n",
                 {"line 1: field 11 has 3 digits"}},
        FindCase{"FieldRunsOnPastTheFrame",
                 "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60qsb k",
                 {"line 1: field 11 has 5 digits"}},
        FindCase{"OneDigitField",
                 "qsb ZORV 9 C4 50 A3 B2 0000 1A2C 80 00 5E 60 1",
                 {"line 1: field 1 has 1 digit"}},
        FindCase{
            "PartlySpaced", "qsb ZORV 9CC4 50A3 B2 0000 1A2C 80 00 5E 60", {"line 1: field 1 has 4 digits"}},
        // A line that holds a frame and nothing else is that frame, as under
        // the plain rule, whatever its blanks and wherever "ZORV" stands in it.
        FindCase{"LineOfItsOwnOneDigitField",
                 "ZORV 9 C4 50 A3 B2 0000 1A2C 80 00 5E 60 1",
                 {FrameAt(1, 1, "ZORV9C450A3B200001A2C80005E601")}},
        FindCase{"LineOfItsOwnPartlySpaced", "ZORV 9CC4 50A3 B2 0000 1A2C 80 00 5E 60", {FrameAt(1, 1)}},
        FindCase{"LineOfItsOwnBlanksInsideFields",
                 "  Z ORV 9 C C450 A3 B 2 00 00 1A2C 8 0 005E6 0  \r\n",
                 {FrameAt(1, 1)}},
        FindCase{"LineOfItsOwnMarkerInsideAField",
                 "ZORV 9C C4 50 A3 B2 ZORV 1A2C 80 00 5E 60\n" + kSpaced,
                 {FrameAt(1, 1, "ZORV9CC450A3B2ZORV1A2C80005E60"), FrameAt(2, 2)}},
        FindCase{"LineOfItsOwnEndsInMarker",
                 "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 ZO RV\n" + kSpaced,
                 {FrameAt(1, 1, "ZORV9CC450A3B200001A2C8000ZORV"), FrameAt(2, 2)}},
        FindCase{"LineOfItsOwnAfterStamp",
                 "2026-12-12T22:41:07Z ZORV 9C C4 5 0 A3 B2 0000 1A2C 80 00 5E 60",
                 {FrameAt(1, 1, kFrame, "2026-12-12T22:41:07.000Z")}},
        FindCase{"LineOfItsOwnEndsTheShortOneBefore",
                 "ZORV 12\nZORV 9C C4 ZORV B2 0000 1A2C 80 00 5E 60",
                 {"line 1: 2 characters after ZORV", FrameAt(1, 2, "ZORV9CC4ZORVB200001A2C80005E60")}},
        // One character more and the line is read as any other.
        FindCase{"MoreThanAFrameOnTheLine",
                 "ZORV 9C C4 50 A3 B2 ZORV 1A2C 80 00 5E 60 1",
                 {"line 1: 10 characters after ZORV", "line 1: 13 characters after ZORV"}},
        // Too few blanks to be a copy that keeps them: 26 characters are a frame.
        FindCase{"TwoBlanksOnly", "ZORV 9CC450A3B2 00001A2C80 005E60", {FrameAt(1, 1)}},
        FindCase{"WrapsAreNotBlanks", "ZORV9CC4\n50A3B2\n00001A2C\n80005E60", {FrameAt(1, 1)}},
        // Characters and their readings.
        FindCase{"SlashedZerosUtf8",
                 "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\x98\xC3\x98 1a2c 80 00 5e 60",
                 {FrameAt(1, 1)}},
        FindCase{"SlashedZerosWindows1252",
                 "zorv 9c c4 50 a3 b2 \xF8\xF8\xD8\xD8 1a2c 80 00 5e 60",
                 {FrameAt(1, 1)}},
        // Valid UTF-8 until the last byte: the whole line is Windows-1252, and
        // each slashed zero two characters.
        FindCase{"Utf8LineTurnsWindows1252",
                 "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c 80 00 5e 60 \xFF\n",
                 {"line 1: field 6 has 8 digits"}},
        FindCase{"LineEndsMidSequence",
                 "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c 80 00 5e 60 \xC3\n" + kSpaced,
                 {"line 1: field 6 has 8 digits", FrameAt(1, 2)}},
        FindCase{"SharpSUpperCasedToTwo",
                 "ZORV123456789012345678901234\xC3\x9F"
                 "X",
                 {FrameAt(1, 1, "ZORV123456789012345678901234SS")}},
        FindCase{"SharpSSplitByTheFrameEnd",
                 "ZORV1234567890123456789012345\xC3\x9F",
                 {FrameAt(1, 1, "ZORV1234567890123456789012345S")}},
        FindCase{"NonAsciiOutsideFrames",
                 "\xC3\xA4\xC3\xB6 " + kSpaced + " \xE2\x82\xAC\n\xE4\xF6",
                 {FrameAt(1, 1)}},
        // Line ends, byte order mark, time stamps.
        FindCase{"LineEnds", "x\r\n\ry\n\r\n" + kSpaced + "\r" + kSpaced, {FrameAt(1, 5), FrameAt(2, 6)}},
        FindCase{"ByteOrderMarkAndStamp",
                 "\xEF\xBB\xBF"
                 "2026-12-12T22:41:07Z " +
                     kSpaced,
                 {FrameAt(1, 1, kFrame, "2026-12-12T22:41:07.000Z")}},
        // Only the first byte order mark is dropped; a second one is a
        // character, so no stamp stands at the start of the line.
        FindCase{"SecondByteOrderMark",
                 "\xEF\xBB\xBF\xEF\xBB\xBF"
                 "2026-12-12T22:41:07Z " +
                     kSpaced,
                 {FrameAt(1, 1)}},
        FindCase{"TimeWithoutDateFirst", "22:41:07 " + kSpaced, {FrameAt(1, 1)}},
        FindCase{"TimeTakesEarlierDate",
                 "2026-12-12 22:40:00 start\nqsb\n22:41:07 " + kSpaced + "\n" + kSpaced,
                 {FrameAt(1, 3, kFrame, "2026-12-12T22:41:07.000Z"), FrameAt(2, 4)}},
        FindCase{"StampOnEveryLine",
                 "RX (2008-12-30 11:37Z): ZORV 9C C4 50\nRX (2008-12-30 11:38Z): A3 B2 0000 1A2C 80 00 5E 60",
                 {FrameAt(1, 1, kFrame, "2008-12-30T11:37:00.000Z")}},
        FindCase{"StampWithoutSeparatorIsText",
                 "22:41:07ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60",
                 {FrameAt(1, 1)}},
        FindCase{"StampAtTheEnd", kSpaced + "\n2026-12-12T22:41:07Z", {FrameAt(1, 1)}},
        FindCase{"BlanksThenStampAtTheEnd", kSpaced + "\n      22:41:07", {FrameAt(1, 1)}},
        // A time without a date earlier than the last one is past midnight.
        FindCase{"PastMidnight",
                 "2026-12-12T23:59:59Z qsb\n000000Z " + kSpaced,
                 {FrameAt(1, 2, kFrame, "2026-12-13T00:00:00.000Z")}},
        FindCase{"PastMidnightAtTheEndOfAYear",
                 "2026-12-31 23:59:59.500 qsb\n00:00:00 " + kSpaced,
                 {FrameAt(1, 2, kFrame, "2027-01-01T00:00:00.000Z")}},
        FindCase{"PastMidnightAtTheEndOfAMonth",
                 "2026-11-30T23:58:00Z qsb\n23:59:00 qsb\n00:01:00 " + kSpaced,
                 {FrameAt(1, 3, kFrame, "2026-12-01T00:01:00.000Z")}},
        FindCase{"PastTwoMidnightsAroundALeapDay",
                 "2028-02-28T23:59:00Z qsb\n000100Z qsb\n235930Z " + kSpaced + "\n000010Z " + kSpaced,
                 {FrameAt(1, 3, kFrame, "2028-02-29T23:59:30.000Z"),
                  FrameAt(2, 4, kFrame, "2028-03-01T00:00:10.000Z")}},
        FindCase{"SameTimeStaysOnItsDay",
                 "2026-12-12T23:59:59Z qsb\n23:59:59 " + kSpaced,
                 {FrameAt(1, 2, kFrame, "2026-12-12T23:59:59.000Z")}},
        FindCase{"DateGivenAgainAfterMidnight",
                 "2026-12-12T23:59:59Z qsb\n000000Z qsb\n2026-12-12T23:00:00Z qsb\n23:30:00 " + kSpaced,
                 {FrameAt(1, 4, kFrame, "2026-12-12T23:30:00.000Z")}},
        // Control characters: a tab is a blank, any other ends a line for the
        // frames (not for the line numbers); none stands in a frame.
        FindCase{
            "NulsAfterFrame", kSpaced + QByteArray("\0\0\0\n", 4) + kSpaced, {FrameAt(1, 1), FrameAt(2, 2)}},
        FindCase{"NulsAfterFrameMidLine", "qsb " + kSpaced + QByteArray("\0\0\0", 3), {FrameAt(1, 1)}},
        FindCase{"FrameOfItsOwnAfterNul",
                 QByteArray("qsb\0ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 6 0", 46),
                 {FrameAt(1, 1)}},
        FindCase{"ControlsInsideCompactFrame",
                 "Z\x01O\x02R\x03V9C\x04"
                 "C450A3\x7F"
                 "B2\x1B"
                 "00001A2C80005E60\x7F",
                 {FrameAt(1, 1)}},
        FindCase{"ControlInsideFieldIsALineBreak",
                 "qsb ZORV 9C C4 5\x07"
                 "0 A3 B2 0000 1A2C 80 00 5E 60 k",
                 {FrameAt(1, 1)}},
        FindCase{"TabsAreBlanks",
                 "qsb\tZORV\t9C\tC4\t50\tA3\tB2\t0000\t1A2C\t80\t00\t5E\t60\tqsb",
                 {FrameAt(1, 1)}},
        FindCase{
            "ControlsCountNoLines", "\x0B\x0C" + kSpaced + "\n" + kSpaced, {FrameAt(1, 1), FrameAt(2, 2)}},
        // The satellite's name where no frame follows is no near miss.
        FindCase{"NameInHeader",
                 "*** ZORV-I pass 2026-11-30 21:12 UTC  AOS az 134  max el 47\r\n" + kSpaced,
                 {FrameAt(1, 2)}},
        FindCase{"NameInGreeting", "de zorv1 = ar\nqrm\nqsb\n" + kSpaced, {FrameAt(1, 4)}},
        FindCase{"NameBeforeAWord", "zorv1 bcn\nt t t\n?? ?\n" + kSpaced, {FrameAt(1, 4)}},
        FindCase{"NameWithBlank", "de ZORV I\n" + kSpaced, {FrameAt(1, 2)}},
        FindCase{"NameAtTheEndOfALine", "cq de zorv1\r\n 73 qrm\r\n" + kSpaced, {FrameAt(1, 3)}},
        FindCase{"NameRightBeforeAFrame", "cq de zorv1\r\n" + kSpaced, {FrameAt(1, 2)}},
        FindCase{"NameBeforeDe", "zorv1 de dl1abc k\n" + kSpaced, {FrameAt(1, 2)}},
        // Near misses that start like a frame are told.
        FindCase{
            "CutAfterOneDigit", "qsb ZORV 9\n" + kSpaced, {"line 1: 1 character after ZORV", FrameAt(1, 2)}},
        FindCase{"FirstFieldAcrossLineBreak",
                 "qsb ZORV 9\nC C4 50\n" + kSpaced,
                 {"line 1: 6 characters after ZORV", FrameAt(1, 3)}},
        FindCase{"MarkerEndsALineDigitLost",
                 "qsb ZORV\n9 C4 50\n" + kSpaced,
                 {"line 1: 5 characters after ZORV", FrameAt(1, 3)}},
        FindCase{
            "ShortCompact", "qsb ZORV9cc4\n" + kSpaced, {"line 1: 4 characters after ZORV", FrameAt(1, 2)}},
        FindCase{"ShortSlashedZeros",
                 "qsb ZORV \xC3\x98\xC3\x98 C4 50\n" + kSpaced,
                 {"line 1: 6 characters after ZORV", FrameAt(1, 2)}},
        FindCase{"FieldNearMissWithLetters",
                 "qsb zorv ab c4 50 a3 b2 000 1a2c 80 00 5e 60 k",
                 {"line 1: field 6 has 3 digits"}},
        FindCase{"Empty", "", {}}, FindCase{"NoiseOnly", "qsb\n5nn tu\r\n\xE4\xF6\xFC\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

const char* const kFixtures[] = {"fldigi", "wrapped-40", "wrapped-64", "copy-errors", "mixed-times"};

QByteArray Fixture(const char* name) {
    return FileBytes(QStringLiteral(ZORV_SOURCE_DIR "/tests/data/real-logs/%1.txt").arg(QLatin1String(name)));
}

// Whole or in random pieces, a byte at a time or a chunk at a time, the same.
TEST(FrameFinderTest, PiecesGiveTheSameAsWhole) {
    std::mt19937 random(3);
    for (const char* name : kFixtures) {
        const QByteArray bytes = Fixture(name);
        const Outcome whole = Find(bytes);
        EXPECT_FALSE(whole.events.isEmpty()) << name;
        EXPECT_EQ(Find(bytes, {1}).events, whole.events) << name;
        for (int round = 0; round < 20; ++round)
            EXPECT_EQ(Find(bytes, RandomPieces(random, bytes.size())).events, whole.events) << name;
    }
}

// Random logs of frames (spaced, compact, wrapped, damaged), stamps, noise,
// non-ASCII characters in both encodings and every line end.
QByteArray RandomLog(std::mt19937& random) {
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const QByteArray kPieces[] = {
        kSpaced,
        "ZORV9CC450A3B200001A2C80005E60",
        "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c",
        "zorv 9c c4 50 a3 b2 \xF8\xF8\xF8\xF8",
        "ZORV 9C C4",
        "qsb 5nn",
        "RX (2008-12-30 11:37Z): ",
        "2026-12-12T22:41:07Z ",
        "22:41:07 ",
        "224107Z ",
        "Z",
        "O",
        "R",
        "V",
        "ZOR",
        " ",
        "   ",
        "\xC3",
        "\xC3\x9F",
        "\xE2\x82\xAC",
        "\xFF",
        "\xEF\xBB\xBF",
        "0",
        "5E 60",
        "\t",
        // Frames of their own with odd blanks or "ZORV" inside, control
        // characters, the satellite's name, times past midnight.
        "ZORV 9C C4 5 0 A3 B2 ZORV 1A2C 80 00 ZO RV",
        QByteArray("\0", 1),
        "\x01",
        "\x7F",
        "*** ZORV-I pass ",
        "de zorv1 = ar",
        "2026-12-31T23:59:59Z ",
        "000000Z ",
    };
    static const QByteArray kEnds[] = {"\n", "\r\n", "\r", ""};
    QByteArray log;
    const int pieces = pick(120);
    for (int i = 0; i < pieces; ++i) {
        log += kPieces[pick(static_cast<int>(std::size(kPieces)))];
        if (pick(3) == 0) log += kEnds[pick(4)];
    }
    return log;
}

// What a run hands over keeps its rules: frames of 30 characters that start
// with "ZORV" and hold no control character, numbered 1, 2, 3..., in the order
// of their lines.
void ExpectWithinRules(const Outcome& run) {
    qint64 number = 0;
    qint64 lastLine = 1;
    for (const QString& event : run.events) {
        const bool frame = event.startsWith(u'#');
        const qint64 line = event.section(u' ', frame ? 2 : 1, frame ? 2 : 1).remove(u':').toLongLong();
        EXPECT_GE(line, lastLine) << event.toStdString();
        lastLine = line;
        if (!frame) continue;
        EXPECT_EQ(event.section(u' ', 0, 0), QStringLiteral("#%1").arg(++number));
        const QString text = event.section(u' ', 4);
        EXPECT_EQ(text.size(), FrameFormat::kLength) << event.toStdString();
        EXPECT_TRUE(text.startsWith(u"ZORV")) << event.toStdString();
        EXPECT_FALSE(std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.category() == QChar::Other_Control && c.unicode() < 0x80;
        })) << event.toStdString();
    }
    EXPECT_LE(run.peakPending, FrameFinder::kMaxPendingEvents);
}

TEST(FrameFinderTest, RandomLogsWholeAndInPieces) {
    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round) {
        const QByteArray log = RandomLog(random);
        const Outcome whole = Find(log);
        ExpectWithinRules(whole);
        ASSERT_EQ(Find(log, {1}).events, whole.events) << round << " " << log.toStdString();
        ASSERT_EQ(Find(log, RandomPieces(random, log.size())).events, whole.events) << round;
    }
}

// Each line made UTF-8 as the line rule reads it: the same frames, the reading
// of each line being settled up front.
QByteArray LinesAsUtf8(const QByteArray& bytes) {
    // A byte order mark at the start stays, so that a second one, which is a
    // character of the first line, does not become the first.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QByteArray out = bytes.left(start);
    const auto take = [&](qsizetype end) {
        const QByteArray line = bytes.mid(start, end - start);
        Utf8Decoder check;
        for (const char c : line) check.Feed(static_cast<unsigned char>(c));
        out += check.Valid() ? line : Windows1252::Decode(line).toUtf8();
    };
    for (qsizetype i = start; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        take(i);
        const qsizetype endMark = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        out += bytes.mid(i, endMark);
        i += endMark - 1;
        start = i + 1;
    }
    if (start < bytes.size()) take(bytes.size());
    return out;
}

TEST(FrameFinderTest, EachLineReadAsItsEncoding) {
    std::mt19937 random(9);
    for (int round = 0; round < 400; ++round) {
        const QByteArray log = RandomLog(random);
        const QByteArray utf8 = LinesAsUtf8(log);
        ASSERT_EQ(Find(utf8).events, Find(log).events) << round << " " << log.toStdString();
    }
    for (const char* name : kFixtures)
        EXPECT_EQ(Find(LinesAsUtf8(Fixture(name))).events, Find(Fixture(name)).events);
}

// The frames of a log with one clean frame per line are the plain rule's.
TEST(FrameFinderTest, CleanLogAsThePlainRule) {
    for (const char* path : {"samples/pass1.txt", "samples/pass1-utf8.txt"}) {
        const QByteArray bytes = FileBytes(QStringLiteral(ZORV_SOURCE_DIR "/") + QLatin1String(path));
        QStringList plain;
        LogScanner scanner;
        FrameCalls onFrame([&](QStringView line) { plain << line.toString(); });
        scanner.Begin(onFrame);
        scanner.Feed(bytes.constData(), bytes.size());
        scanner.Finish();
        QStringList found;
        int nearMisses = 0;
        FrameFinder finder;
        FrameCalls handlers;
        handlers.frame = [&](QStringView frame, const FrameOrigin&) { found << frame.toString(); };
        handlers.missed = [&](const NearMiss&) { ++nearMisses; };
        finder.Begin(handlers);
        finder.Feed(bytes.constData(), bytes.size());
        finder.Finish();
        EXPECT_EQ(found, plain) << path;
        EXPECT_EQ(found.size(), 12) << path;
        // The satellite's name in the header and in greetings is no near miss.
        EXPECT_EQ(nearMisses, 0) << path;
    }
}

// A random frame line as a copy may give it: any blanks (inside fields too,
// or none), small letters, slashed zeros in UTF-8 or Windows-1252, and "ZORV"
// anywhere among the fields (at the end too).
QByteArray RandomFrameLine(std::mt19937& random) {
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray chars = "ZORV";
    for (int i = 0; i < FrameFormat::kLength - 4; ++i) chars += kHex[pick(16)];
    if (pick(3) == 0) {
        // "ZORV" among the fields: in the uplink command, at the end, anywhere.
        const int at = std::array{14, 26, 4 + pick(23)}[static_cast<std::size_t>(pick(3))];
        chars.replace(at, 4, "ZORV");
    }
    const int blanks = pick(4);  // 0: none, 1: between fields, 2: anywhere, 3: both
    const bool windows1252 = pick(2) == 0;
    const bool small = pick(3) == 0;
    QByteArray line(static_cast<qsizetype>(pick(3)), ' ');
    int field = 0;  // the end of the current group (FrameFormat::Fields())
    const auto fields = FrameFormat::Fields();
    for (int i = 0; i < chars.size(); ++i) {
        if (i > 0 && i == fields[static_cast<std::size_t>(field)].first - 1 +
                              fields[static_cast<std::size_t>(field)].width) {
            ++field;
            if (blanks & 1) line += ' ';
        }
        if (i > 0 && (blanks & 2) && pick(4) == 0) line += QByteArray(1 + pick(2), ' ');
        const char c = chars[i];
        if (c == '0' && pick(3) == 0) {
            const bool smallO = small || pick(2) == 0;
            line += windows1252 ? (smallO ? "\xF8" : "\xD8") : (smallO ? "\xC3\xB8" : "\xC3\x98");
        } else {
            line += small && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
    }
    line += QByteArray(static_cast<qsizetype>(pick(3)), ' ');
    return line;
}

// Lines that are no frame of their own: chatter, the satellite's name, frames
// with text in front or a character short or over, stamped or wrapped frames,
// control characters, non-ASCII text.
QByteArray RandomNoiseLine(std::mt19937& random) {
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const QByteArray kNoise[] = {
        "qsb",
        "5nn tu",
        "e e e",
        "",
        "   ",
        "de zorv1 = ar",
        "*** ZORV-I pass 2026-11-30 21:12 UTC",
        "zorv1 bcn",
        "de dl1abc " + kSpaced,
        "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 6",
        "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 600",
        "ZORV 9C C4 50 A3",
        "B2 0000 1A2C 80 00 5E 60 qsb",
        "2026-12-12T22:41:07Z " + kSpaced,
        "22:41:07 ZORV 9C C4",
        "ZORV 12 ZORV",
        "ZO",
        "Z",
        "qsb\tk",
        QByteArray("\0\0\0\0", 4),
        "\x1B[0m 73",
        "\xC3\xA4\xC3\xB6 tu",
        "\xE4\xF6 tu",
    };
    return kNoise[pick(static_cast<int>(std::size(kNoise)))];
}

// On a log whose frames stand on lines of their own, every frame the plain
// rule finds is found, from the same line, and nothing else starts there.
TEST(FrameFinderTest, FindsEveryFrameOfThePlainRule) {
    std::mt19937 random(17);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const QByteArray kEnds[] = {"\n", "\r\n", "\r"};
    QByteArray log;
    for (int i = 0; i < 6000; ++i) {
        log += pick(2) == 0 ? RandomFrameLine(random) : RandomNoiseLine(random);
        log += kEnds[pick(3)];
    }

    QStringList plain;  // "line: frame"
    LogScanner scanner;
    scanner.CountLines(true);
    FrameCalls onFrame([&](QStringView frame) {
        plain << QStringLiteral("%1: %2").arg(scanner.FrameLineNumber()).arg(frame);
    });
    scanner.Begin(onFrame);
    scanner.Feed(log.constData(), log.size());
    scanner.Finish();
    ASSERT_GT(plain.size(), 2500);

    QMap<qint64, QStringList> found;  // line: frames whose marker starts there
    FrameFinder finder;
    FrameCalls handlers;
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) {
        found[origin.line] << QStringLiteral("%1: %2").arg(origin.line).arg(frame);
    };
    finder.Begin(handlers);
    finder.Feed(log.constData(), log.size());
    finder.Finish();
    QStringList sameLines;
    for (const QString& frame : plain) sameLines << found.value(frame.section(u':', 0, 0).toLongLong());
    EXPECT_EQ(sameLines, plain);
}

// The finder normalises one character at a time: for every code point that
// gives what FrameFormat::Normalize gives for a whole text.
TEST(FrameFinderTest, NormalizingCharacterByCharacterIsNormalize) {
    QString whole;
    QString pieces;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const QString one = QString::fromUcs4(&c, 1);
        whole += one;
        pieces += FrameFormat::Normalize(one);
        if (whole.size() >= 4096 || c == 0x10FFFF) {
            ASSERT_EQ(FrameFormat::Normalize(whole), pieces) << std::hex << static_cast<unsigned>(c);
            whole.clear();
            pieces.clear();
        }
    }
}

// --- Inputs that must not make memory grow ---------------------------------

// Bytes in use on the heap, where the C library tells (not under
// AddressSanitizer, which has its own allocator).
#if defined(__SANITIZE_ADDRESS__)
#define ZORV_HEAP_IN_USE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORV_HEAP_IN_USE 0
#endif
#endif
#if !defined(ZORV_HEAP_IN_USE) && defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
#define ZORV_HEAP_IN_USE 1
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks, and large ones mapped on their own
}
#else
std::size_t HeapInUse() { return 0; }
#endif

// Feeds `repeat` copies of `piece` between `before` and `after`, counting what
// comes out without keeping it (but the first few, into `keep`), and checks
// that the heap does not grow while the finder reads.
Outcome FeedLarge(const QByteArray& before, const QByteArray& piece, qint64 repeat, const QByteArray& after,
                  QStringList* keep = nullptr) {
    Outcome run;
    FrameFinder finder;
    std::size_t peak = 0;
    const auto sample = [&] { peak = std::max(peak, HeapInUse()); };
    FrameCalls handlers;
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) {
        if (++run.frames % 1024 == 0) sample();
        if (keep && keep->size() < 16) *keep << FrameText(frame, origin);
    };
    handlers.missed = [&](const NearMiss& nearMiss) {
        if (++run.nearMisses % 1024 == 0) sample();
        if (keep && keep->size() < 16) *keep << nearMiss.Text();
    };
    finder.Begin(handlers);
    finder.Feed(before.constData(), before.size());
    const std::size_t baseline = HeapInUse();
    for (qint64 i = 0; i < repeat; ++i) {
        finder.Feed(piece.constData(), piece.size());
        sample();
    }
    finder.Feed(after.constData(), after.size());
    finder.Finish();
    sample();
    // Nothing the finder holds grows with the input: what the heap gains is
    // the few texts kept for the test and the C library's own slack.
    EXPECT_LE(peak, baseline + (64 << 10)) << "the heap grew by " << (peak - baseline) << " bytes";
    run.peakPending = finder.PeakPendingEvents();
    run.cuts = finder.EncodingCuts();
    return run;
}

#if ZORV_HEAP_IN_USE
// The heap check above sees what is allocated.
TEST(FrameFinderBadInputTest, HeapCheckSeesAllocations) {
    const std::size_t before = HeapInUse();
    const QByteArray block(1 << 20, 'x');
    EXPECT_GE(HeapInUse(), before + (1 << 20));
}
#endif

TEST(FrameFinderBadInputTest, GigabyteLine) {
    const QByteArray noise(1 << 20, 'a');
    QStringList seen;
    const Outcome run = FeedLarge(kSpaced + "\n", noise, 1024, "\n" + kSpaced, &seen);
    EXPECT_EQ(seen, QStringList({FrameAt(1, 1), FrameAt(2, 3)}));
    EXPECT_EQ(run.peakPending, 0u);
}

TEST(FrameFinderBadInputTest, LongLinesInsideAFrame) {
    QStringList seen;
    // 64 MB of blanks between the marker and the fields; a run that measures
    // a field past the frame's end; 64 MB of Windows-1252 after a frame.
    FeedLarge("ZORV", QByteArray(1 << 20, ' '), 64, "9CC450A3B200001A2C80005E60", &seen);
    FeedLarge(kSpaced, QByteArray(1 << 20, '6'), 16, "", &seen);
    FeedLarge("ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60 ", QByteArray(1 << 20, '\xF8'), 64, "", &seen);
    EXPECT_EQ(seen, QStringList({FrameAt(1, 1), "line 1: field 11 has 16777218 digits", FrameAt(1, 1)}));
}

TEST(FrameFinderBadInputTest, MillionMarkers) {
    // A digit after each marker: a million near misses; nothing after them: none.
    for (const QByteArray& marker :
         {QByteArray("ZORV 1"), QByteArray("zorv 1\n"), QByteArray("Z O R V 1 ")}) {
        QStringList seen;
        const Outcome run = FeedLarge("", marker, 1000000, "", &seen);
        EXPECT_EQ(run.frames, 0);
        EXPECT_EQ(run.nearMisses, 1000000);
        EXPECT_EQ(seen.first(), u"line 1: 1 character after ZORV");
        EXPECT_EQ(run.peakPending, 0u);
    }
    for (const QByteArray& marker : {QByteArray("ZORV"), QByteArray("zorv\n"), QByteArray("Z O R V ")}) {
        const Outcome run = FeedLarge("", marker, 1000000, "");
        EXPECT_EQ(run.frames, 0);
        EXPECT_EQ(run.nearMisses, 0);
        EXPECT_EQ(run.peakPending, 0u);
    }
}

TEST(FrameFinderBadInputTest, StampOrMarkerAtTheVeryEnd) {
    const QByteArray noise(1 << 20, 'x');
    QStringList seen;
    FeedLarge("", noise, 16, "\n2026-12-12T22:41:07", &seen);
    FeedLarge("", noise, 16, "\nRX (2008-12-30 11:37Z):", &seen);
    FeedLarge("", noise, 16, "\nZORV", &seen);
    FeedLarge("", noise, 16, "\nZORV 9", &seen);
    EXPECT_EQ(seen, QStringList({"line 2: 1 character after ZORV"}));
}

// A line that stays valid UTF-8 with a slashed zero in every frame gives
// events that differ between its two readings; they are held until the line
// is judged, but never more than kMaxPendingEvents: the line is then taken as
// the UTF-8 it is so far.
TEST(FrameFinderBadInputTest, LongUtf8LineOfFrames) {
    const QByteArray frame = "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c 80 00 5e 60 ";
    QStringList seen;
    const Outcome valid = FeedLarge("", frame, 100000, "\n", &seen);
    EXPECT_EQ(valid.frames, 100000);
    EXPECT_EQ(valid.nearMisses, 0);
    EXPECT_EQ(seen.first(), FrameAt(1, 1));
    EXPECT_GT(valid.cuts, 0);
    EXPECT_LE(valid.peakPending, FrameFinder::kMaxPendingEvents);
    // Broken at its end: only the part after the last cut is Windows-1252.
    const Outcome broken = FeedLarge("", frame, 100000, "\xFF\n");
    EXPECT_EQ(broken.frames + broken.nearMisses, 100000);
    EXPECT_GT(broken.nearMisses, 0);
    EXPECT_LE(broken.nearMisses, static_cast<qint64>(FrameFinder::kMaxPendingEvents));
    EXPECT_LE(broken.peakPending, FrameFinder::kMaxPendingEvents);
    // A short line is judged whole.
    const Outcome shortLine = FeedLarge("", frame, 10, "\xFF\n");
    EXPECT_EQ(shortLine.frames, 0);
    EXPECT_EQ(shortLine.nearMisses, 10);
    EXPECT_EQ(shortLine.cuts, 0);
}

// --- Scan, Stop -----------------------------------------------------------

TEST(FrameFinderTest, ScanStopAndReadError) {
    const QByteArray log = kSpaced + "\n" + kSpaced + "\nZORV 1\n" + kSpaced + "\n";
    FrameFinder finder;
    QStringList seen;
    FrameCalls handlers;
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) {
        seen << FrameText(frame, origin);
        if (origin.number == 2) finder.Stop();
    };
    handlers.missed = [&](const NearMiss& nearMiss) { seen << nearMiss.Text(); };
    TrickleDevice device(log, 5);
    EXPECT_TRUE(finder.Scan(device, handlers));
    EXPECT_EQ(seen, QStringList({FrameAt(1, 1), FrameAt(2, 2)}));
    EXPECT_LT(device.Consumed(), log.size());

    // A second scan starts afresh.
    seen.clear();
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) { seen << FrameText(frame, origin); };
    TrickleDevice again(log, 3);
    EXPECT_TRUE(finder.Scan(again, handlers));
    EXPECT_EQ(seen,
              QStringList({FrameAt(1, 1), FrameAt(2, 2), "line 3: 1 character after ZORV", FrameAt(3, 4)}));

    TrickleDevice failing(log, 8, 16);
    EXPECT_FALSE(finder.Scan(failing, handlers));
    EXPECT_EQ(finder.ErrorString(), u"Input/output error");
}

}  // namespace
