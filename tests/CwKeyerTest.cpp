#include "testkit/CwKeyer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

std::vector<float> Render(CwKeyer& keyer, std::size_t block) {
    std::vector<float> samples, piece(block);
    while (std::size_t count = keyer.Render(piece.data(), piece.size()))
        samples.insert(samples.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
    return samples;
}

CwKeyer::Settings Impaired(std::uint64_t seed) {
    CwKeyer::Settings settings;
    settings.seed = seed;
    settings.unevenness = 0.2;
    settings.driftHzPerSecond = 10;
    settings.fadeDepthDb = 10;
    settings.fadePeriodSeconds = 1;
    settings.randomFading = true;
    settings.snrDb = 0;
    return settings;
}

double MeanSquare(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return sum / double(to - from);
}

// A steady key-down of minutes: a dash at a crawl.
std::vector<float> LongTone(CwKeyer::Settings settings, double wpm = 0.01) {
    settings.wpm = wpm;
    CwKeyer keyer(settings);
    keyer.Key("T");
    return Render(keyer, 4096);
}

// The tone's frequency around a moment, from the first and last upward zero
// crossings in a 40 ms window (interpolated between samples).
double FrequencyAt(const std::vector<float>& samples, int rate, double seconds) {
    const auto from = static_cast<std::size_t>((seconds - 0.02) * rate);
    const auto to = static_cast<std::size_t>((seconds + 0.02) * rate);
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = double(i - 1) + samples[i - 1] / double(samples[i - 1] - samples[i]);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

// The amplitude of the part of a stretch at one frequency (a single DFT bin).
double AmplitudeAt(const std::vector<float>& samples, int rate, double hz, double fromSeconds,
                   double toSeconds) {
    const auto from = static_cast<std::size_t>(fromSeconds * rate),
               to = static_cast<std::size_t>(toSeconds * rate);
    std::complex<double> sum;
    for (std::size_t i = from; i < to; ++i)
        sum += double(samples[i]) * std::polar(1.0, -2 * std::numbers::pi * hz * double(i) / rate);
    return 2 * std::abs(sum) / double(to - from);
}

}  // namespace

// The same seed gives the same samples whatever the block size; another seed
// gives other timing and noise. So with each kind of fading, drift and a
// second station, whose own keying is queued as the blocks need it.
TEST(CwKeyerTest, SeedAloneDecidesTheSamples) {
    const struct {
        const char* name;
        void (*change)(CwKeyer::Settings&);
    } cases[] = {
        {"RandomFading", [](CwKeyer::Settings&) {}},
        {"RayleighFading",
         [](CwKeyer::Settings& s) {
             s.randomFading = false;
             s.fadeDepthDb = 0;
             s.rayleighFadeHz = 3;
         }},
        {"TriangleSCurveAndSecondStation",
         [](CwKeyer::Settings& s) {
             s.triangleHzPerSecond = 50;
             s.triangleSeconds = 0.7;
             s.sCurveHz = 200;
             s.sCurveSeconds = 2;
             s.sCurveMiddleSeconds = 3;
             s.secondText = "CQ DE N0CALL";
             s.secondOffsetHz = -120;
             s.secondDb = -3;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&](std::uint64_t seed, std::size_t block) {
            CwKeyer::Settings settings = Impaired(seed);
            c.change(settings);
            CwKeyer keyer(settings);
            keyer.Key("ZORV 9C 0000");
            keyer.Pause(0.5);
            return Render(keyer, block);
        };
        const std::vector<float> whole = make(7, 1 << 20);
        EXPECT_EQ(make(7, 1), whole);
        EXPECT_EQ(make(7, 333), whole);
        const std::vector<float> other = make(8, 333);
        EXPECT_NE(other, whole);
    }
}

// Keyed times follow PARIS timing: "E T" at 12 wpm has a 0.1 s dot, a 0.3 s
// dash and a 0.7 s word gap; the samples are key-down exactly then.
TEST(CwKeyerTest, KeysAtTheStatedSpeed) {
    CwKeyer::Settings settings;
    settings.wpm = 12;
    CwKeyer keyer(settings);
    keyer.Key("e t");
    keyer.Pause(0.2);
    const std::vector<CwKeyer::KeyedCharacter> keyed = keyer.TakeKeyed();
    ASSERT_EQ(keyed.size(), 2u);
    EXPECT_EQ(keyed[0].text, 'E');
    EXPECT_NEAR(keyed[0].seconds, 0.0, 1e-9);
    EXPECT_NEAR(keyed[0].endSeconds, 0.1, 1e-9);
    EXPECT_EQ(keyed[1].text, 'T');
    EXPECT_NEAR(keyed[1].seconds, 0.8, 1e-9);
    EXPECT_NEAR(keyed[1].endSeconds, 1.1, 1e-9);
    const std::vector<float> samples = Render(keyer, 1000);
    EXPECT_NEAR(keyer.QueuedSeconds(), 1.1 + 0.3 + 0.2, 1e-9);
    EXPECT_EQ(samples.size(), 12800u);
    // Key-down: a sine of amplitude 0.5, mean square 0.125; key-up: nothing.
    EXPECT_NEAR(MeanSquare(samples, 100, 700), 0.125, 0.005);
    EXPECT_EQ(MeanSquare(samples, 900, 6300), 0.0);
    EXPECT_NEAR(MeanSquare(samples, 6500, 8700), 0.125, 0.005);
}

// Uneven keying stretches each element by its own factor within the bounds.
TEST(CwKeyerTest, UnevenKeyingStaysWithinItsBounds) {
    CwKeyer::Settings settings;
    settings.wpm = 12;
    settings.unevenness = 0.2;
    CwKeyer keyer(settings);
    keyer.Key("TTTTTTTTTTTTTTTTTTTT");
    double shortest = 1, longest = 0;
    for (const CwKeyer::KeyedCharacter& c : keyer.TakeKeyed()) {
        shortest = std::min(shortest, c.endSeconds - c.seconds);
        longest = std::max(longest, c.endSeconds - c.seconds);
    }
    EXPECT_GE(shortest, 0.3 * 0.8);
    EXPECT_LE(longest, 0.3 * 1.2);
    EXPECT_GT(longest - shortest, 0.3 * 0.2);  // they do differ
}

// The ratio of the key-down power without noise to the noise power (alone)
// scaled to 2,500 Hz is the ratio asked for, at any sample rate.
TEST(CwKeyerTest, NoiseMatchesTheStatedRatio) {
    const struct {
        int sampleRate;
        double snrDb;
    } cases[] = {{8000, -10}, {48000, 3}, {192000, -15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sampleRate);
        CwKeyer::Settings settings;
        settings.sampleRate = c.sampleRate;
        settings.snrDb = c.snrDb;
        settings.amplitude = 0.3;
        CwKeyer noise(settings);
        noise.Pause(4.0);
        const std::vector<float> noiseSamples = Render(noise, 4096);
        settings.snrDb = std::numeric_limits<double>::infinity();
        CwKeyer tone(settings);
        tone.Key("T");
        const std::vector<float> toneSamples = Render(tone, 4096);
        const double signal = MeanSquare(toneSamples, toneSamples.size() / 4, toneSamples.size() * 3 / 4);
        const double noiseIn2500 =
            MeanSquare(noiseSamples, 0, noiseSamples.size()) * 2500 / (c.sampleRate / 2.0);
        EXPECT_NEAR(10 * std::log10(signal / noiseIn2500), c.snrDb, 0.1);
    }
}

// Rayleigh fading keeps the tone's mean power (so the stated ratio holds) and
// gives its power the exponential distribution: below -10 dB 1 - e^-0.1 =
// 9.5% of the time, below -20 dB 1%. The fades come at the rate of Clarke's
// spectrum of that width: sqrt(2 pi) f 0.316 e^-0.1 = 0.72 f per second
// through -10 dB, so the width asked for is the width given.
TEST(CwKeyerTest, RayleighFadingHasRayleighStatistics) {
    const struct {
        const char* name;
        double fadeHz;
        std::uint64_t seed;
    } cases[] = {{"Slow", 0.5, 3}, {"Fast", 2, 1}, {"FastOtherSeed", 2, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CwKeyer::Settings settings;
        settings.pitchHz = 1000;  // ten cycles in each 10 ms window
        settings.rayleighFadeHz = c.fadeHz;
        settings.seed = c.seed;
        const std::vector<float> samples = LongTone(settings, 0.03);  // 120 s
        const double steady = settings.amplitude * settings.amplitude / 2;
        double sum = 0;
        int windows = 0, below10 = 0, below20 = 0, fades = 0;
        bool faded = false;
        for (std::size_t at = 8000; at + 8080 <= samples.size(); at += 80, ++windows) {
            const double power = MeanSquare(samples, at, at + 80) / steady;
            sum += power;
            below10 += power < 0.1;
            below20 += power < 0.01;
            fades += power < 0.1 && !faded;
            faded = power < 0.1;
        }
        EXPECT_NEAR(sum / windows, 1.0, 0.1);
        EXPECT_NEAR(double(below10) / windows, 0.095, 0.03);
        EXPECT_NEAR(double(below20) / windows, 0.01, 0.006);
        EXPECT_NEAR(fades / (windows * 0.01) / c.fadeHz, 0.72, 0.15);
    }
}

// Triangle drift turns every triangleSeconds (the first turn half that in,
// at the top), the S-curve falls along a tanh through its middle, both on top
// of the linear drift, and the phase runs on without a jump.
TEST(CwKeyerTest, DriftFollowsItsCurve) {
    const struct Case {
        const char* name;
        double drift, triangle, sCurve;
        std::vector<std::pair<double, double>> secondsHz;
    } cases[] = {
        {"Triangle", 0, 50, 0, {{0.5, 1025}, {1.0, 1050}, {1.5, 1025}, {3.0, 950}, {4.5, 1025}, {5.0, 1050}}},
        {"TriangleOnLinear", 10, 50, 0, {{1.0, 1060}, {2.0, 1020}, {3.0, 980}, {5.0, 1100}}},
        {"SCurve", 0, 0, 100, {{0.2, 1088.54}, {1.0, 1076.16}, {3.0, 1000}, {5.0, 923.84}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CwKeyer::Settings settings;
        settings.pitchHz = 1000;
        settings.driftHzPerSecond = c.drift;
        settings.triangleHzPerSecond = c.triangle;
        settings.triangleSeconds = 2;
        settings.sCurveHz = c.sCurve;
        settings.sCurveSeconds = 2;
        settings.sCurveMiddleSeconds = 3;
        const std::vector<float> samples = LongTone(settings, 0.2);  // 18 s
        for (const auto& [seconds, hz] : c.secondsHz) {
            SCOPED_TRACE(seconds);
            EXPECT_NEAR(FrequencyAt(samples, settings.sampleRate, seconds), hz, 1.0);
        }
        // No step between samples beyond what a sine of the highest
        // frequency makes.
        double largest = 0;
        for (std::size_t i = 1; i < 6 * 8000; ++i)
            largest = std::max(largest, std::abs(double(samples[i]) - samples[i - 1]));
        EXPECT_LE(largest, 2 * settings.amplitude * std::sin(std::numbers::pi * 1110 / 8000));
    }
}

// The second station sits at its offset from the tone, at its level, and the
// tone keeps its own; alone, it keys its text over and over.
TEST(CwKeyerTest, SecondStationKeysAtItsOffset) {
    const struct {
        const char* name;
        double offsetHz, db;
    } cases[] = {{"AboveSameLevel", 150, 0}, {"BelowWeaker", -200, -6}, {"FarAboveStronger", 400, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CwKeyer::Settings settings;
        settings.pitchHz = 1000;
        settings.secondText = "T";
        settings.secondWpm = 0.2;  // an 18 s dash: steady over the window measured
        settings.secondOffsetHz = c.offsetHz;
        settings.secondDb = c.db;
        const std::vector<float> samples = LongTone(settings, 0.2);
        const double tone = AmplitudeAt(samples, 8000, 1000, 5, 6);
        const double second = AmplitudeAt(samples, 8000, 1000 + c.offsetHz, 5, 6);
        EXPECT_NEAR(tone, settings.amplitude, 0.005);
        EXPECT_NEAR(20 * std::log10(second / tone), c.db, 0.1);
    }
    CwKeyer::Settings settings;
    settings.pitchHz = 1000;
    settings.secondText = "CQ";
    settings.secondOffsetHz = 150;
    CwKeyer keyer(settings);
    keyer.Pause(12);
    const std::vector<float> samples = Render(keyer, 1000);
    EXPECT_LT(AmplitudeAt(samples, 8000, 1000, 0, 12), 0.01);
    // Key-down part of the time, in the first seconds and in the last.
    for (const double from : {0.0, 8.0}) {
        SCOPED_TRACE(from);
        int down = 0, windows = 0;
        for (double at = from; at < from + 4; at += 0.01, ++windows)
            down += AmplitudeAt(samples, 8000, 1150, at, at + 0.01) > 0.25;
        EXPECT_GT(down, windows / 4);
        EXPECT_LT(down, windows * 3 / 4);
    }
}
