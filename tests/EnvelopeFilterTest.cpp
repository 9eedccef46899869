#include "audio/EnvelopeFilter.h"

#include <gtest/gtest.h>

#include <complex>

namespace {

constexpr double kBlockRate = 500;
constexpr std::size_t kDotBlocks = 30;  // 20 wpm
constexpr float kNoise = 0.01f;         // the twin channel's level

// Keys `dots` dots at amplitude, each followed by a dot of key-up (or only
// key-up, at amplitude 0), into the filter; returns the levels after the last.
EnvelopeFilter::Level KeyDots(EnvelopeFilter& filter, int dots, float amplitude) {
    EnvelopeFilter::Level level;
    for (std::size_t i = 0; i < 2 * kDotBlocks * static_cast<std::size_t>(dots); ++i) {
        const float main = i % (2 * kDotBlocks) < kDotBlocks ? amplitude : 0.0f;
        level = filter.Push({main, 0.0f}, {{{kNoise, 0.0f}, {kNoise, 0.0f}}});
    }
    return level;
}

EnvelopeFilter DotFilter() {
    EnvelopeFilter filter(kBlockRate, 0.12);
    filter.SetLength(kDotBlocks);
    return filter;
}

}  // namespace

// A tone that fades at once under the threshold leaves no peak to bring the
// level down; after a few dots without one the level sinks until the faded
// elements come over the threshold again and set it, and it rises with them
// when the fade ends.
TEST(EnvelopeFilterTest, SignalLevelFollowsASuddenFade) {
    EnvelopeFilter filter = DotFilter();
    EXPECT_NEAR(KeyDots(filter, 20, 1.0f).signal, 1.0f, 0.02f);
    const EnvelopeFilter::Level faded = KeyDots(filter, 12, 0.4f);
    EXPECT_NEAR(faded.signal, 0.4f, 0.04f);
    EXPECT_LT(EnvelopeFilter::Threshold(faded.signal, faded.noise), 0.4f * 0.6f);
    EXPECT_NEAR(KeyDots(filter, 12, 1.0f).signal, 1.0f, 0.02f);
}

// The level sinks no further than well clear of the noise: over a long pause
// a strong signal's threshold comes down, a weak one's stays where the noise
// cannot reach it.
TEST(EnvelopeFilterTest, SignalLevelSinksNoLowerThanWellOverTheNoise) {
    EnvelopeFilter strong = DotFilter();
    KeyDots(strong, 20, 1.0f);
    EXPECT_NEAR(KeyDots(strong, 40, 0.0f).signal, 6 * kNoise, 0.1f * 6 * kNoise);
    EnvelopeFilter weak = DotFilter();
    KeyDots(weak, 20, 4 * kNoise);
    EXPECT_NEAR(KeyDots(weak, 40, 0.0f).signal, 4 * kNoise, 0.05f * 4 * kNoise);
}

// Levels handed over from another filter, to read kept blocks again, hold
// over the silence before the first mark: the first marks are read against
// the level the signal is known to have, and the speed read from them is
// right.
TEST(EnvelopeFilterTest, LevelsHandedOverHoldUntilAPeakOfItsOwn) {
    EnvelopeFilter filter = DotFilter();
    filter.SetLevels(kNoise, 1.0f);
    EXPECT_FLOAT_EQ(KeyDots(filter, 40, 0.0f).signal, 1.0f);
    KeyDots(filter, 1, 1.0f);
    EXPECT_LT(KeyDots(filter, 40, 0.0f).signal, 0.1f);
}

// The noise level comes from the first of two twin channels, or from the
// second when another station keying on the first lifts it, which would
// otherwise lift the threshold over the beacon's own elements.
TEST(EnvelopeFilterTest, StationOnOneTwinLeavesTheNoiseLevel) {
    struct Case {
        const char* name;
        float first, second;  // the twins' noise levels
        float noise;          // the level read
    };
    for (const Case& c : {Case{"Agreeing", 1.1f * kNoise, kNoise, 1.1f * kNoise},
                          Case{"StationOnTheFirst", 30 * kNoise, kNoise, kNoise},
                          Case{"StationOnTheSecond", kNoise, 30 * kNoise, kNoise}}) {
        EnvelopeFilter filter = DotFilter();
        EnvelopeFilter::Level level;
        for (int i = 0; i < 5000; ++i)  // ten seconds: the noise level averages over one
            level = filter.Push({0.0f, 0.0f}, {{{c.first, 0.0f}, {c.second, 0.0f}}});
        EXPECT_NEAR(level.noise, c.noise, 0.01f * kNoise) << c.name;
    }
}
