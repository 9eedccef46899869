#include "audio/CwDecoder.h"

#include "testkit/CwKeyer.h"
#include "testkit/CwScore.h"
#include "tests/support/KeyedRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kFrame = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60";
constexpr const char* kTwoFrames =
    "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\nZORV 3F 0B 7E D1 26 48A9 C5F0 12 EB 9D 64";
constexpr double kClean = std::numeric_limits<double>::infinity();

// A drift whose rate reverses: +-50 Hz/s from 1200 Hz, turning every
// `turnSeconds` (the first turn half that in), at 10 dB.
CwKeyer::Settings Reversing(double turnSeconds, std::uint64_t seed) {
    CwKeyer::Settings settings;
    settings.pitchHz = 1200;
    settings.unevenness = 0.1;
    settings.snrDb = 10;
    settings.triangleHzPerSecond = 50;
    settings.triangleSeconds = turnSeconds;
    settings.seed = seed;
    return settings;
}

// The beacon at 10 dB, with another station keying a call on and on
// `offsetHz` from it, 3 dB weaker.
CwKeyer::Settings BesideAnotherStation(double offsetHz) {
    CwKeyer::Settings settings;
    settings.pitchHz = 1000;
    settings.snrDb = 10;
    settings.unevenness = 0.1;
    settings.secondText = "CQ CQ DE N0CALL N0CALL K";
    settings.secondOffsetHz = offsetHz;
    settings.secondDb = -3;
    return settings;
}

// The frames keyed after `leadSeconds` of key-up, `pauseSeconds` of key-up
// after each.
std::vector<float> KeyFrames(const CwKeyer::Settings& settings, const std::vector<std::string>& frames,
                             double leadSeconds, double pauseSeconds = 2.0) {
    CwKeyer keyer(settings);
    keyer.Pause(leadSeconds);
    for (const std::string& frame : frames) {
        keyer.Key(frame);
        keyer.Pause(pauseSeconds);
    }
    std::vector<float> samples(static_cast<std::size_t>(keyer.QueuedSeconds() * settings.sampleRate));
    samples.resize(keyer.Render(samples.data(), samples.size()));
    return samples;
}

struct Decoded {
    std::vector<std::string> lines;
    std::vector<CwDecoder::Character> characters;
    double toneHz = 0;
    double wpm = 0;
};

// Decodes samples fed in pieces of the given size (0: all at once).
Decoded Decode(int sampleRate, const std::vector<float>& samples, std::size_t piece = 0) {
    Decoded decoded;
    CwDecoder decoder(sampleRate);
    CwDecoder::Handlers handlers;
    handlers.line = [&](const CwDecoder::Line& line) { decoded.lines.push_back(line.text); };
    handlers.character = [&](const CwDecoder::Character& c) { decoded.characters.push_back(c); };
    decoder.Begin(handlers);
    if (piece == 0) piece = samples.size();
    for (std::size_t at = 0; at < samples.size(); at += piece)
        decoder.Feed(samples.data() + at, std::min(piece, samples.size() - at));
    decoded.toneHz = decoder.ToneHz();
    decoded.wpm = decoder.WordsPerMinute();
    decoder.Finish();
    return decoded;
}

struct RecordingCase {
    const char* name;
    int sampleRate;
    double wpm;
    double pitchHz;
    double driftHzPerSecond;
    double unevenness;
    double snrDb;
    double fadeDepthDb;
    float clip;        // 0: no clipping
    const char* text;  // lines keyed with two seconds of key-up after each
    friend void PrintTo(const RecordingCase& c, std::ostream* os) { *os << c.name; }
};

class CwDecoderRecordingTest : public testing::TestWithParam<RecordingCase> {};

// The recording reads back as the keyed text, each line on its own, and the
// decoder reports the speed it was keyed at, and the tone when it holds still.
TEST_P(CwDecoderRecordingTest, ReadsTheKeyedLines) {
    const RecordingCase& c = GetParam();
    CwKeyer::Settings settings;
    settings.sampleRate = c.sampleRate;
    settings.wpm = c.wpm;
    settings.pitchHz = c.pitchHz;
    settings.driftHzPerSecond = c.driftHzPerSecond;
    settings.unevenness = c.unevenness;
    settings.snrDb = c.snrDb;
    settings.fadeDepthDb = c.fadeDepthDb;
    settings.fadePeriodSeconds = 6;
    settings.amplitude = c.clip > 0 ? 1.0 : 0.5;
    settings.seed = 11;
    CwKeyer keyer(settings);
    std::vector<std::string> lines;
    keyer.Pause(0.5);
    for (std::string_view rest = c.text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        lines.emplace_back(rest.substr(0, end));
        keyer.Key(lines.back());
        keyer.Pause(2.0);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::vector<float> samples(static_cast<std::size_t>(keyer.QueuedSeconds() * settings.sampleRate));
    samples.resize(keyer.Render(samples.data(), samples.size()));
    if (c.clip > 0)
        for (float& s : samples) s = std::clamp(s, -c.clip, c.clip);
    const Decoded decoded = Decode(settings.sampleRate, samples);
    EXPECT_EQ(decoded.lines, lines);
    EXPECT_NEAR(decoded.wpm, c.wpm, 0.1 * c.wpm);
    if (c.driftHzPerSecond == 0) {
        EXPECT_NEAR(decoded.toneHz, c.pitchHz, 2);
    }
}

// Clean at the speeds, tones and sample rates met, then what a pass does.
INSTANTIATE_TEST_SUITE_P(
    Recordings, CwDecoderRecordingTest,
    testing::Values(RecordingCase{"Slow5Wpm", 8000, 5, 700, 0, 0, kClean, 0, 0, "73 DE ZORV1"},
                    RecordingCase{"Medium20Wpm", 8000, 20, 700, 0, 0, kClean, 0, 0, kFrame},
                    RecordingCase{"Fast40Wpm", 8000, 40, 700, 0, 0, kClean, 0, 0, kFrame},
                    RecordingCase{"LowPitch300Hz", 8000, 20, 300, 0, 0, kClean, 0, 0, kFrame},
                    RecordingCase{"HighPitch2900Hz", 8000, 20, 2900, 0, 0, kClean, 0, 0, kFrame},
                    RecordingCase{"Rate44100", 44100, 25, 1100, 0, 0, kClean, 0, 0, "DE ZORV1 = AR 5NN TU"},
                    RecordingCase{"Rate48000", 48000, 20, 800, 0, 0, kClean, 0, 0, kFrame},
                    RecordingCase{"Rate192000", 192000, 30, 1500, 0, 0, kClean, 0, 0, "DE ZORV1 = AR / ? 73"},
                    // Lines of single marks, as operators send them: held back at first,
                    // never lost.
                    RecordingCase{"SingleMarkWords", 8000, 20, 700, 0, 0, 10, 0, 0, "DE ZORV1\nE E E\nT T T"},
                    // A fast drift would leave the band within two frames.
                    RecordingCase{"Drift50HzPerSecondUp", 8000, 20, 800, 50, 0, 20, 0, 0, kFrame},
                    RecordingCase{"Drift50HzPerSecondDown", 8000, 20, 2400, -50, 0, 20, 0, 0, kFrame},
                    RecordingCase{"Uneven20Percent", 8000, 20, 600, 0, 0.2, 20, 0, 0, kTwoFrames},
                    RecordingCase{"NoiseAt0dB", 8000, 20, 600, 5, 0.1, 0, 0, 0, kTwoFrames},
                    RecordingCase{"Fading12dB", 8000, 20, 600, 0, 0.1, 10, 12, 0, kTwoFrames},
                    RecordingCase{"HardClipped", 8000, 20, 600, 0, 0.1, 10, 0, 1.0f, kTwoFrames}),
    [](const testing::TestParamInfo<RecordingCase>& info) { return std::string(info.param.name); });

// A drift whose rate reverses (+-50 Hz/s, turning every two seconds): while
// the characters are keyed, the decoder's tone stays within 6 Hz of the
// keyed one for all but a sixth of the time, turns in the pauses between
// characters and words included.
TEST(CwDecoderTest, ToneFollowsADriftWhoseRateReverses) {
    const CwKeyer::Settings settings = Reversing(2, 5);
    CwKeyer keyer(settings);
    keyer.Pause(0.5);
    keyer.Key(std::string(kTwoFrames).replace(41, 1, " "));  // the frames without a pause
    keyer.Pause(1.0);
    const std::vector<CwKeyer::KeyedCharacter> keyed = keyer.TakeKeyed();
    std::vector<float> samples(static_cast<std::size_t>(keyer.QueuedSeconds() * settings.sampleRate));
    samples.resize(keyer.Render(samples.data(), samples.size()));

    CwDecoder decoder(settings.sampleRate);
    decoder.Begin({});
    const std::size_t piece = settings.sampleRate / 100;
    std::size_t inside = 0, off = 0;
    auto character = keyed.begin();
    for (std::size_t at = 0; at + piece <= samples.size(); at += piece) {
        decoder.Feed(samples.data() + at, piece);
        const double seconds = static_cast<double>(at + piece) / settings.sampleRate;
        while (character != keyed.end() && character->endSeconds < seconds) ++character;
        // Inside characters only, once the tone has been found.
        if (character == keyed.end() || character->seconds > seconds || seconds < 2) continue;
        // The keyer's triangle: from the pitch up to the top at 1 s, down to
        // the bottom at 3 s, and so on.
        const double along = std::fmod(seconds + 1, 4);
        const double keyedHz = settings.pitchHz + 50 * (1 - std::abs(along - 2));
        ++inside;
        if (std::abs(decoder.ToneHz() - keyedHz) > 6) ++off;
    }
    decoder.Finish();
    ASSERT_GT(inside, 1000u);
    // A turn is seen only some frames after it: most of the time lost is
    // there, a tenth of a second or two at each.
    EXPECT_LT(off * 6, inside) << off << " of " << inside;
}

// The same drift read into text: a turn in a gap is seen only in the next
// element's first frames, and that element, mixed down off the tone, would
// be lost. The detector mixes the audio down a little after the tracker has
// read it, so the element is read at its tone. The frames begin after the
// first turn, so that the tone is found on a straight stretch.
TEST(CwDecoderTest, ReadsTheFramesThroughADriftWhoseRateReverses) {
    const std::vector<std::string> frames{
        "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60",
        "ZORV 3F 0B 7E D1 26 48A9 C5F0 12 EB 9D 64",
    };
    CwScore score;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        const CwKeyer::Settings settings = Reversing(4, seed);
        score.AddRecording(frames, Decode(settings.sampleRate, KeyFrames(settings, frames, 2.5)).lines);
    }
    // Mixed down as the tracker read the audio, 11.9% of the characters
    // were wrong.
    EXPECT_LT(score.CharacterErrorRate(), 0.01) << score.CharacterErrorRate();
}

// Deep in the noise an element often stays under the threshold, or breaks
// into pieces too short to count as marks, while the envelope there still
// stands above the noise: a last dot lost so after a character's marks lies
// a dot or more beyond them. The reading of the character reaches out far
// enough to take it in.
TEST(CwDecoderTest, ReadsElementsLostToTheThresholdNineDecibelsUnderTheNoise) {
    const std::vector<std::string> frames{
        "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60",
        "ZORV 3F 0B 7E D1 26 48A9 C5F0 12 EB 9D 64",
        "ZORV 5E 65 DF 6E E9 3AAA 10DE 75 20 27 1F",
    };
    CwScore score;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        CwKeyer::Settings settings;
        settings.pitchHz = 900;
        settings.driftHzPerSecond = 5;
        settings.unevenness = 0.1;
        settings.snrDb = -9;
        settings.seed = seed;
        score.AddRecording(frames, Decode(settings.sampleRate, KeyFrames(settings, frames, 1.0)).lines);
    }
    // Reading a dot either side of the marks, 4.4% of the characters were
    // wrong; two dots, 3.7%.
    EXPECT_LT(score.CharacterErrorRate(), 0.04) << score.CharacterErrorRate();
}

// The marker's last letter with its first dot lost: the gap before it is as
// long as a word gap. The letter is still read as the marker's, and the
// frame's digits follow it.
TEST(CwDecoderTest, MarkerWhoseLastLetterLostItsFirstDotOpensTheFrame) {
    for (double snrDb : {10.0, 3.0}) {
        CwKeyer::Settings settings;
        settings.snrDb = snrDb;
        std::vector<CwKeyer::KeyedCharacter> keyed;
        std::vector<float> samples = Record(settings, kFrame, &keyed);
        CwKeyer::Settings clean = settings;
        clean.snrDb = kClean;
        const std::vector<float> tone = Record(clean, kFrame);
        // The V's first dot, edges included, taken out of the recording.
        ASSERT_EQ(keyed[3].text, 'V');
        const double from = keyed[3].seconds - 0.006, to = keyed[3].seconds + 1.2 / settings.wpm + 0.006;
        for (auto i = static_cast<std::size_t>(from * settings.sampleRate);
             i < static_cast<std::size_t>(to * settings.sampleRate); ++i)
            samples[i] -= tone[i];
        const std::vector<std::string> lines = Decode(settings.sampleRate, samples).lines;
        ASSERT_EQ(lines.size(), 1u) << snrDb;
        EXPECT_EQ(CwScore::Compact(lines[0]), CwScore::Compact(kFrame)) << snrDb;
    }
}

// A burst of noise in the pause before a frame, as long as a dot or a dash,
// reads as a lone E or T: not part of the frame's line, which starts with the
// marker.
TEST(CwDecoderTest, LoneMarkJustBeforeTheMarkerIsLeftOut) {
    for (const char* burst : {"E", "T"}) {
        CwKeyer::Settings settings;
        settings.snrDb = 10;
        // The burst 0.2 s before the frame, on top of the gap between characters.
        EXPECT_EQ(Decode(settings.sampleRate, KeyFrames(settings, {burst, kFrame}, 0.5, 0.2)).lines,
                  std::vector<std::string>{kFrame})
            << burst;
    }
}

// Another station keying on and on where the decoder measures the noise,
// 250 Hz to either side of the beacon: the beacon's frame still reads whole.
TEST(CwDecoderTest, StationWhereTheNoiseIsMeasuredLeavesTheFrame) {
    for (double offsetHz : {250.0, -250.0}) {
        const CwKeyer::Settings settings = BesideAnotherStation(offsetHz);
        EXPECT_EQ(Decode(settings.sampleRate, Record(settings, kFrame)).lines,
                  std::vector<std::string>{kFrame})
            << offsetHz;
    }
}

// Another station keying on and on nearby, weaker than the beacon but alone
// in the beacon's pauses between frames: the tone that has carried frames is
// kept through the pauses, and every frame reads whole.
TEST(CwDecoderTest, KeepsTheBeaconsToneThroughItsPausesBesideAnotherStation) {
    const std::vector<std::string> frames{
        "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60",
        "ZORV 3F 0B 7E D1 26 48A9 C5F0 12 EB 9D 64",
        "ZORV 5E 65 DF 6E E9 3AAA 10DE 75 20 27 1F",
    };
    for (double offsetHz : {150.0, -250.0}) {
        const CwKeyer::Settings settings = BesideAnotherStation(offsetHz);
        EXPECT_EQ(Decode(settings.sampleRate, KeyFrames(settings, frames, 0.3, 3.0)).lines, frames)
            << offsetHz;
    }
}

// The other station keys alone before the beacon starts, so the tone is
// found on it first. When the beacon takes the tone over, the audio since it
// started is read again at its tone, and its first frame reads whole, marker
// and all.
TEST(CwDecoderTest, ReadsTheFirstFrameOfABeaconThatStartsBesideAnotherStation) {
    for (double offsetHz : {150.0, -250.0}) {
        const CwKeyer::Settings settings = BesideAnotherStation(offsetHz);
        const std::vector<std::string> lines =
            Decode(settings.sampleRate, KeyFrames(settings, {kFrame}, 4.0)).lines;
        EXPECT_NE(std::find(lines.begin(), lines.end(), kFrame), lines.end())
            << offsetHz << ": " << testing::PrintToString(lines);
    }
}

struct RateCase {
    const char* name;
    int sampleRate;
    const char* problem;  // what RateProblem says; "" for a rate taken
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

class CwDecoderRateTest : public testing::TestWithParam<RateCase> {};

// A rate the decoder takes reads a frame keyed near the top of the band; one
// it refuses is told why, and a decoder made for it anyway reads nothing
// (below the lowest rate, the band would reach past the end of the FFT).
TEST_P(CwDecoderRateTest, TakesTheRatesTheToneBandFitsIn) {
    const RateCase& c = GetParam();
    EXPECT_EQ(CwDecoder::RateProblem(c.sampleRate), c.problem);
    CwKeyer::Settings settings;
    settings.pitchHz = 2950;
    settings.snrDb = 20;
    settings.sampleRate = *c.problem ? 8000 : c.sampleRate;
    const std::vector<float> samples = Record(settings, kFrame);
    CwDecoder decoder(c.sampleRate);
    Decoded decoded;
    int rows = 0;
    decoder.Begin({
        .character = [&](const CwDecoder::Character& ch) { decoded.characters.push_back(ch); },
        .line = [&](const CwDecoder::Line& line) { decoded.lines.push_back(line.text); },
        .spectrum = [&](const CwDecoder::SpectrumRow&) { ++rows; },
    });
    decoder.Feed(samples.data(), samples.size());
    decoder.Finish();
    if (*c.problem) {
        EXPECT_TRUE(decoded.characters.empty());
        EXPECT_TRUE(decoded.lines.empty());
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(decoder.ToneHz(), 0);
    } else {
        EXPECT_EQ(decoded.lines, std::vector<std::string>{kFrame});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, CwDecoderRateTest,
    testing::Values(
        RateCase{"OneHertz", 1,
                 "sample rate 1 Hz is too low: the tone band, up to 3050 Hz, needs at least 6100 Hz"},
        RateCase{"Telephone4000", 4000,
                 "sample rate 4000 Hz is too low: the tone band, up to 3050 Hz, needs at least 6100 Hz"},
        RateCase{"JustBelowLowest", 6099,
                 "sample rate 6099 Hz is too low: the tone band, up to 3050 Hz, needs at least 6100 Hz"},
        RateCase{"Lowest", 6100, ""}, RateCase{"Usual48000", 48000, ""}, RateCase{"Highest", 384000, ""},
        RateCase{"JustAboveHighest", 384001,
                 "sample rate 384001 Hz is too high: the decoder takes at most 384000 Hz, the highest rate "
                 "of common sound cards"},
        RateCase{"LargestInt", 2147483647,
                 "sample rate 2147483647 Hz is too high: the decoder takes at most 384000 Hz, the highest "
                 "rate of common sound cards"}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// Any split of the samples into Feed calls gives the same characters at the
// same times.
TEST(CwDecoderTest, PiecesReadAsTheWhole) {
    CwKeyer::Settings settings;
    settings.snrDb = 3;
    settings.unevenness = 0.1;
    const std::vector<float> samples = Record(settings, kFrame);
    const Decoded whole = Decode(settings.sampleRate, samples);
    ASSERT_FALSE(whole.characters.empty());
    for (std::size_t piece : {std::size_t{1}, std::size_t{333}, std::size_t{10007}}) {
        const Decoded pieces = Decode(settings.sampleRate, samples, piece);
        ASSERT_EQ(pieces.characters.size(), whole.characters.size()) << piece;
        for (std::size_t i = 0; i < whole.characters.size(); ++i) {
            EXPECT_EQ(pieces.characters[i].text, whole.characters[i].text) << piece << " " << i;
            EXPECT_EQ(pieces.characters[i].seconds, whole.characters[i].seconds) << piece << " " << i;
        }
    }
}

// Each character is placed where it was keyed: its first element's start and
// its last element's end, within a fifth of a dot.
TEST(CwDecoderTest, CharactersCarryTheirKeyedTimes) {
    CwKeyer::Settings settings;
    settings.sampleRate = 16000;
    settings.unevenness = 0.1;
    settings.snrDb = 15;
    std::vector<CwKeyer::KeyedCharacter> keyed;
    const Decoded decoded = Decode(settings.sampleRate, Record(settings, kFrame, &keyed));
    std::vector<CwDecoder::Character> read;
    std::copy_if(decoded.characters.begin(), decoded.characters.end(), std::back_inserter(read),
                 [](const CwDecoder::Character& c) { return c.text != ' '; });
    ASSERT_EQ(read.size(), keyed.size());
    const double tolerance = 0.2 * 1.2 / settings.wpm;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        EXPECT_EQ(read[i].text, keyed[i].text) << i;
        EXPECT_NEAR(read[i].seconds, keyed[i].seconds, tolerance) << i;
        EXPECT_NEAR(read[i].endSeconds, keyed[i].endSeconds, tolerance) << i;
    }
}

// In live use a character is handed over soon after its last element:
// before half a second more audio has been fed once the first word is read,
// and within two seconds for the first word too (the speed is read from its
// first few marks, not from a dozen), at a slow, the usual and a fast speed.
TEST(CwDecoderTest, HandsCharactersOverPromptly) {
    for (double wpm : {12.0, 20.0, 40.0}) {
        CwKeyer::Settings settings;
        settings.snrDb = 10;
        settings.wpm = wpm;
        const std::vector<float> samples = Record(settings, kFrame);
        CwDecoder decoder(settings.sampleRate);
        double fedSeconds = 0;
        double latest = 0, latestInFirstWord = 0;
        int count = 0;
        CwDecoder::Handlers handlers;
        bool firstWord = true;
        handlers.character = [&](const CwDecoder::Character& c) {
            firstWord = firstWord && c.text != ' ';
            if (c.text == ' ') return;
            ++count;
            double& worst = firstWord ? latestInFirstWord : latest;
            worst = std::max(worst, fedSeconds - c.endSeconds);
        };
        decoder.Begin(handlers);
        const std::size_t piece = 80;  // 10 ms
        for (std::size_t at = 0; at < samples.size(); at += piece) {
            const std::size_t n = std::min(piece, samples.size() - at);
            decoder.Feed(samples.data() + at, n);
            fedSeconds = double(at + n) / settings.sampleRate;
        }
        EXPECT_EQ(count, 30) << wpm << " wpm";
        EXPECT_LT(latest, 0.5) << wpm << " wpm";
        EXPECT_LT(latestInFirstWord, 2.0) << wpm << " wpm";
    }
}

// A transmission keyed from the very first sample: a mark's start, placed at
// the centre of the average that first crossed the threshold, may be
// reckoned before it, but no time lies before the audio's start.
TEST(CwDecoderTest, KeyDownAtTheFirstSampleStartsNoEarlier) {
    for (int rate : {8000, 48000})
        for (double snrDb : {0.0, 20.0}) {
            CwKeyer::Settings settings;
            settings.sampleRate = rate;
            settings.wpm = 40;
            settings.snrDb = snrDb;
            CwKeyer keyer(settings);
            keyer.Key("ZORV 9C");
            keyer.Pause(1.5);
            std::vector<float> samples(static_cast<std::size_t>(std::ceil(keyer.QueuedSeconds() * rate)));
            samples.resize(keyer.Render(samples.data(), samples.size()));
            const Decoded decoded = Decode(rate, samples);
            ASSERT_FALSE(decoded.characters.empty()) << rate << " " << snrDb;
            EXPECT_GE(decoded.characters.front().seconds, 0.0) << rate << " " << snrDb;
        }
}

// Silence gives nothing; noise alone may give stray characters but never a
// frame.
TEST(CwDecoderTest, NoiseAloneGivesNoFrame) {
    CwKeyer::Settings settings;
    settings.snrDb = 0;
    for (std::uint64_t seed : {1, 2, 3}) {
        settings.seed = seed;
        const Decoded decoded = Decode(settings.sampleRate, Record(settings, ""));
        for (const std::string& line : decoded.lines) EXPECT_EQ(line.find("ZORV"), std::string::npos) << line;
    }
    const std::vector<float> silence(8000 * 5, 0.0f);
    const Decoded quiet = Decode(8000, silence);
    EXPECT_TRUE(quiet.characters.empty());
    EXPECT_TRUE(quiet.lines.empty());
}

// A float recording may hold samples that are no number, or far past full
// scale; one such sample ahead of the frame must not end the decoding.
TEST(CwDecoderTest, SampleThatIsNoNumberDoesNotStopTheReading) {
    CwKeyer::Settings settings;
    settings.snrDb = 20;
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), 100.0f}) {
        std::vector<float> samples = Record(settings, kFrame);
        samples[settings.sampleRate / 4] = bad;
        const Decoded decoded = Decode(settings.sampleRate, samples);
        ASSERT_FALSE(decoded.lines.empty()) << bad;
        EXPECT_NE(decoded.lines.back().find(kFrame), std::string::npos)
            << bad << ": " << decoded.lines.back();
    }
}

// The waterfall rows cover the band at least every 50 ms and show the tone
// followed and the key going down and up.
TEST(CwDecoderTest, SpectrumRowsFollowTheTone) {
    CwKeyer::Settings settings;
    settings.pitchHz = 1000;
    settings.driftHzPerSecond = 20;
    settings.snrDb = 10;
    const std::vector<float> samples = Record(settings, "DE ZORV1 = AR");
    std::vector<CwDecoder::SpectrumRow> rows;
    CwDecoder decoder(settings.sampleRate);
    CwDecoder::Handlers handlers;
    handlers.spectrum = [&](const CwDecoder::SpectrumRow& row) { rows.push_back(row); };
    decoder.Begin(handlers);
    decoder.Feed(samples.data(), samples.size());
    decoder.Finish();
    ASSERT_GT(rows.size(), 10u);
    int down = 0, followed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CwDecoder::SpectrumRow& row = rows[i];
        EXPECT_LE(row.firstHz, 300 + row.binHz);
        EXPECT_GE(row.firstHz + row.binHz * double(row.power.size()), 3000);
        if (i > 0) {
            EXPECT_LE(row.seconds - rows[i - 1].seconds, 0.05);
        }
        if (row.keyDown) ++down;
        // Past the first two seconds, the tone followed is the one keyed.
        if (row.seconds > 2.5 && row.seconds < 8) {
            const double keyedHz = settings.pitchHz + settings.driftHzPerSecond * row.seconds;
            if (std::abs(row.toneHz - keyedHz) < 5) ++followed;
            else ADD_FAILURE() << row.seconds << " s: " << row.toneHz << " Hz, keyed " << keyedHz;
        }
    }
    EXPECT_GT(down, 10);
    EXPECT_LT(down, static_cast<int>(rows.size()) - 10);
    EXPECT_GT(followed, 100);
}

}  // namespace
