// The confidence digits of the log written from audio, read back by the
// find-anywhere reading: each frame's characters get their own digits, the
// digits never become text, and any other line is read as before.
#include "reading/ConfidenceTail.h"
#include "frame/ConfidenceDigit.h"
#include "frame/DoubtfulFields.h"
#include "frame/FrameSink.h"
#include "output/AudioLog.h"
#include "reading/FrameFinder.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const QDateTime kStart(QDate(2026, 11, 30), QTime(21, 12, 0), Qt::UTC);

// Each frame as "<frame> <its confidence digits, or -> <doubtful fields>".
class Seen : public FrameSink {
public:
    void Frame(const FrameRecord& frame) override {
        std::string digits;
        for (const float sure : frame.confidence) digits += ConfidenceDigit::Digit(sure);
        frames << QStringLiteral("%1 %2 [%3]")
                      .arg(frame.text, digits.empty() ? QStringLiteral("-") : QString::fromStdString(digits),
                           DoubtfulFields::Text(DoubtfulFields::Mask(frame.confidence)));
    }
    void Missed(const NearMiss& nearMiss) override { frames << nearMiss.Text(); }
    QStringList frames;
};

// `text` as AudioLog writes it, `weak` (0.25) on the bytes marked '!' in
// `marks`, 0.95 on the others.
std::string Logged(double seconds, std::string_view text, std::string_view marks = {}) {
    std::vector<float> confidence(text.size(), 0.95f);
    for (std::size_t i = 0; i < marks.size() && i < text.size(); ++i)
        if (marks[i] == '!') confidence[i] = 0.25f;
    return AudioLog::Line(kStart, seconds, text, confidence);
}

struct TailCase {
    const char* name;
    std::string log;
    QStringList frames;
    friend void PrintTo(const TailCase& c, std::ostream* os) { *os << c.name; }
};

class ConfidenceTailTest : public testing::TestWithParam<TailCase> {};

// The same frames whether the log comes whole or in pieces of 1 to 17 bytes.
TEST_P(ConfidenceTailTest, FramesGetTheirDigits) {
    const TailCase& c = GetParam();
    std::mt19937 random(7);
    for (const bool whole : {true, false}) {
        Seen seen;
        FrameFinder finder;
        finder.Begin(seen);
        for (std::size_t at = 0; at < c.log.size();) {
            const std::size_t n =
                whole ? c.log.size() : std::min<std::size_t>(c.log.size() - at, random() % 17 + 1);
            finder.Feed(c.log.data() + at, static_cast<qsizetype>(n));
            at += n;
        }
        finder.Finish();
        EXPECT_EQ(seen.frames, c.frames) << (whole ? "whole" : "in pieces");
    }
}

constexpr char kFrame[] = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60";
const QString kRead = QStringLiteral("ZORV9CC450A3B200001A2C80005E60");

INSTANTIATE_TEST_SUITE_P(
    Logs, ConfidenceTailTest,
    testing::Values(
        TailCase{"FieldThreeWeak",
                 Logged(1, "CQ DE ZR1") + Logged(3, kFrame, "           !"),
                 {kRead + QStringLiteral(" 999999992999999999999999999999 [3]")}},
        TailCase{"FrameAcrossTwoLines",
                 Logged(1, "ZORV 9C C4 50 A3", "!") +
                     Logged(4, "B2 0000 1A2C 80 00 5E 61", "                       !"),
                 {QStringLiteral("ZORV9CC450A3B200001A2C80005E61 299999999999999999999999999992 [11]")}},
        TailCase{"TwoLikeFramesOnOneLine",
                 Logged(1, std::string(kFrame) + " " + kFrame, "                                          !"),
                 {kRead + QStringLiteral(" 999999999999999999999999999999 []"),
                  kRead + QStringLiteral(" 299999999999999999999999999999 []")}},
        // A copy with a blank out of place is a near miss: the frame after it
        // on the line takes its own digits, not the near miss's.
        TailCase{
            "NearMissBeforeTheFrame",
            Logged(1, "ZORV 9C C45 0A3 B2 0000 1A2C 80 00 5E 60 " + std::string(kFrame), "                !"),
            {QStringLiteral("line 1: field 2 has 3 digits"),
             kRead + QStringLiteral(" 999999999999999999999999999999 []")}},
        // Digits that do not match the text byte for byte are no confidence,
        // and the line is read whole.
        TailCase{"DigitsOfAnotherLength",
                 std::string("2026-11-30T21:12:03.250Z ") + kFrame + "\t123\r\n",
                 {kRead + QStringLiteral(" - []")}},
        // Longer than what is held for digits: read as it comes.
        TailCase{"LineTooLongToHold",
                 [] {
                     const std::string text =
                         std::string(kFrame) + " " + std::string(ConfidenceDigit::kMaxText, 'E');
                     return "2026-11-30T21:12:01.000Z " + text + "\t" + std::string(text.size(), '9') +
                            "\r\n";
                 }(),
                 {kRead + QStringLiteral(" - []")}},
        TailCase{"AnotherStamp",
                 std::string("21:12:03 ") + kFrame + "\t" + std::string(41, '9') + "\r\n",
                 {kRead + QStringLiteral(" - []")}},
        TailCase{"PlainLog",
                 std::string(kFrame) + "\n" + kFrame + "\r",
                 {kRead + QStringLiteral(" - []"), kRead + QStringLiteral(" - []")}},
        // A frame cut by the end of a line with digits goes on in the next
        // line's text, not in the digits; a line without digits gives the
        // frame none.
        TailCase{"FrameGoesOnInALineWithoutDigits",
                 Logged(1, "ZORV 9C C4 50 A3") + "B2 0000 1A2C 80 00 5E 61\r\n",
                 {QStringLiteral("ZORV9CC450A3B200001A2C80005E61 - []")}}),
    [](const testing::TestParamInfo<TailCase>& info) { return info.param.name; });

}  // namespace
