#pragma once

#include "testkit/CwKeyer.h"

#include <cstdint>
#include <random>
#include <string>

// A pass of the beacon for test recordings: frames with random hex fields,
// each keyed as its 12 groups ("ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60")
// and followed by a pause, so that tests and benchmarks know the exact text
// keyed and can count the decoder's errors.
class BeaconPass {
public:
    explicit BeaconPass(std::uint64_t seed, double minPauseSeconds = 2, double maxPauseSeconds = 4);

    // A new random frame, its groups separated by blanks.
    std::string NextFrame();
    // Queues a new frame and the pause after it; returns the frame's text.
    std::string KeyNext(CwKeyer& keyer);

private:
    std::mt19937_64 generator_;
    double minPauseSeconds_;
    double maxPauseSeconds_;
};
