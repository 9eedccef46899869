#include "testkit/CwKeyer.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace

// The same seed gives the same samples whatever the block size; another seed
// gives other timing and noise.
TEST(CwKeyerTest, SeedAloneDecidesTheSamples) {
    auto make = [](std::uint64_t seed, std::size_t block) {
        CwKeyer keyer(Impaired(seed));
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
