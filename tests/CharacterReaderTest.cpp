#include "audio/CharacterReader.h"

#include "audio/KeyingDetector.h"
#include "testkit/CwKeyer.h"
#include "tests/support/KeyedRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 8000;
constexpr const char* kFrame = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60";

// Keys the frame and reads it as the decoder does: the audio up to
// `foundSeconds`, kept while the tone was looked for, mixed down at the tone
// found then, and the rest along the tone as it moves (`toneAt`), while the
// tracker reports `reportedAt` as its drift.
std::vector<std::string> ReadFrame(CwKeyer::Settings settings, double foundSeconds,
                                   const std::function<double(double)>& toneAt,
                                   const std::function<double(double)>& reportedAt) {
    settings.sampleRate = kRate;
    settings.snrDb = 20;
    const std::vector<float> samples = Record(settings, kFrame);

    KeyingDetector detector(kRate);
    double now = 0;
    std::vector<std::string> lines;
    CwHandlers handlers;
    handlers.line = [&](const CwLine& line) { lines.push_back(line.text); };
    CharacterReader reader(
        detector.OutputRate(), detector.Factor(), [](double position) { return position / kRate; },
        [&] { return reportedAt(now); }, handlers);
    KeyingDetector::Output output;
    for (std::size_t at = 0; at < samples.size();) {
        now = static_cast<double>(at) / kRate;
        const bool early = now < foundSeconds;
        detector.SetEarly(early);
        detector.SetDotSeconds(reader.Settled() ? reader.DotSeconds() : 0.04);
        std::size_t taken = 0;
        if (detector.Push(samples.data() + at, samples.size() - at, toneAt(early ? foundSeconds : now),
                          output, taken))
            reader.Push(output);
        at += taken;
    }
    reader.Finish();
    return lines;
}

struct BendCase {
    const char* name;
    double driftHzPerSecond;
    double reportedHzPerSecond;  // what the tracker reports from bendSeconds on
    double bendSeconds;
    friend void PrintTo(const BendCase& c, std::ostream* os) { *os << c.name; }
};

class CharacterReaderBendTest : public testing::TestWithParam<BendCase> {};

}  // namespace

// The tone is found a second in. Just before the speed is known (the reader
// waits 1.5 s for the drift to be fitted, so about 2.5 s in), the tracker
// reports a bend that does not hold: a frame read a bin off. The kept blocks
// are still turned back along the drift they were mixed along, and the
// frame's first characters read whole.
TEST_P(CharacterReaderBendTest, EarlyBlocksFollowTheDriftTheyWereMixedAlong) {
    const BendCase& c = GetParam();
    CwKeyer::Settings settings;
    settings.pitchHz = 800;
    settings.driftHzPerSecond = c.driftHzPerSecond;
    const auto lines = ReadFrame(
        settings, 1.0, [&](double seconds) { return settings.pitchHz + c.driftHzPerSecond * seconds; },
        [&](double seconds) {
            return seconds >= c.bendSeconds ? c.reportedHzPerSecond : c.driftHzPerSecond;
        });
    EXPECT_EQ(lines, std::vector<std::string>{kFrame});
}

INSTANTIATE_TEST_SUITE_P(Bends, CharacterReaderBendTest,
                         testing::Values(BendCase{"Up50ReportedAs80", 50, 80, 2.3},
                                         BendCase{"Down50ReportedAs0", -50, 0, 2.3},
                                         BendCase{"SteadyReportedAs30", 0, 30, 2.3}),
                         [](const testing::TestParamInfo<BendCase>& info) {
                             return std::string(info.param.name);
                         });

// The rate reverses 2 s in (+50 Hz/s, then -50 Hz/s, and so on every 4 s),
// and the tone is found only half a second later: the kept blocks keyed before the turn are turned
// back along the rate they had then, and the frame's first characters read
// whole.
TEST(CharacterReaderTest, EarlyBlocksFollowATurnOfTheRate) {
    CwKeyer::Settings settings;
    settings.pitchHz = 800;
    settings.triangleHzPerSecond = 50;
    settings.triangleSeconds = 4;
    const auto lines = ReadFrame(
        settings, 2.5,
        [&](double seconds) { return settings.pitchHz + 50 * (2 - std::abs(std::fmod(seconds + 2, 8) - 4)); },
        [](double seconds) { return std::fmod(seconds + 2, 8) < 4 ? 50.0 : -50.0; });
    EXPECT_EQ(lines, std::vector<std::string>{kFrame});
}
