/*
 * Makes random beacon frames for test recordings and queues each on a CwKeyer with a random pause
 * after it. One seeded mt19937_64 supplies both the frame digits and the pause lengths, so a seed
 * fixes the whole pass.
 */
#include "testkit/BeaconPass.h"

#include "audio/MorseTable.h"

#include <array>

namespace {

// The widths of the hex groups after "ZORV".
constexpr std::array<int, 11> kGroupWidths{2, 2, 2, 2, 2, 4, 4, 2, 2, 2, 2};

}  // namespace

BeaconPass::BeaconPass(std::uint64_t seed, double minPauseSeconds, double maxPauseSeconds)
    : generator_(seed), minPauseSeconds_(minPauseSeconds), maxPauseSeconds_(maxPauseSeconds) {}

std::string BeaconPass::NextFrame() {
    const std::string_view hex = MorseTable::HexDigits();
    std::string frame = "ZORV";
    for (int width : kGroupWidths) {
        frame += ' ';
        for (int i = 0; i < width; ++i) frame += hex[generator_() % hex.size()];
    }
    return frame;
}

std::string BeaconPass::KeyNext(CwKeyer& keyer) {
    std::string frame = NextFrame();
    keyer.Key(frame);
    // The top 53 bits scaled into [0, 1), drawn the way CwKeyer::Uniform draws.
    const double along = static_cast<double>(generator_() >> 11) * 0x1.0p-53;
    keyer.Pause(minPauseSeconds_ + (maxPauseSeconds_ - minPauseSeconds_) * along);
    return frame;
}
