#include "audio/ToneTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kRate = 8000;

// A tone keyed down throughout, in light noise, moving on a track of
// straight pieces: from each piece's start, its rate until the next. Between
// `pauseFrom` and `pauseTo` the key is up.
struct Piece {
    double fromSeconds;
    double hz;  // at fromSeconds
    double hzPerSecond;
};

double TrackHz(const std::vector<Piece>& track, double seconds) {
    const Piece* piece = &track.front();
    for (const Piece& p : track)
        if (p.fromSeconds <= seconds) piece = &p;
    return piece->hz + piece->hzPerSecond * (seconds - piece->fromSeconds);
}

}  // namespace

// A rate that turns in a pause carries the tone off the line the tracker
// bridged the pause on, further than it looks near the line: as soon as the
// key is down again, the tone is found where it went, within a fifth of a
// second, not once a long average has shown it elsewhere.
TEST(ToneTrackerTest, FindsTheToneAgainWhereARateTurnedInAPause) {
    // Up at 50 Hz/s, then a pause of 2.5 s; 0.8 s into it the rate turns to
    // -50 Hz/s, so that the tone comes back far under the line.
    const double pauseFrom = 4, pauseTo = 6.5, turn = 4.8;
    const std::vector<Piece> track = {{0, 1000, 50}, {turn, 1000 + 50 * turn, -50}};
    ToneTracker tracker(kRate);
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 0.05f);
    double phase = 0;
    std::vector<float> samples;
    for (long long n = 0; n < static_cast<long long>(7 * kRate); ++n) {
        const double seconds = static_cast<double>(n) / kRate;
        phase += 2 * std::numbers::pi * TrackHz(track, seconds) / kRate;
        const bool keyDown = seconds < pauseFrom || seconds >= pauseTo;
        samples.push_back(static_cast<float>(keyDown ? 0.5 * std::sin(phase) : 0) + noise(random));
    }
    double worstAfter = 0;
    for (std::size_t at = 0; at < samples.size();) {
        const double seconds = static_cast<double>(at) / kRate;
        tracker.SetKeyDown(seconds < pauseFrom || seconds >= pauseTo);
        at += tracker.Push(samples.data() + at, samples.size() - at);
        const double now = static_cast<double>(at) / kRate;
        if (now > pauseTo + 0.2)
            worstAfter = std::max(worstAfter, std::abs(tracker.ToneHz() - TrackHz(track, now)));
        if (now > 3 && now < pauseFrom) {
            EXPECT_NEAR(tracker.ToneHz(), TrackHz(track, now), 5) << now;
        }
    }
    EXPECT_LT(worstAfter, 5);
}
