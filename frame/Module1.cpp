/*
 * Gives checked, 1-based access to the store's fixed arrays of frames, origins and per-character
 * confidence: every accessor runs CheckSlot first, so slot 0 or 201 throws std::out_of_range
 * before any array is touched, and slot n maps to index n-1.
 */
#include "frame/Module1.h"

#include <algorithm>
#include <stdexcept>

namespace {
void CheckSlot(int slot) {
    if (slot < 1 || slot > Module1::kCapacity) throw std::out_of_range("no such frame slot");
}
}  // namespace

tBeacon& Module1::Beacon(int slot) {
    CheckSlot(slot);
    return slots_[static_cast<std::size_t>(slot - 1)];
}

const tBeacon& Module1::Beacon(int slot) const {
    CheckSlot(slot);
    return slots_[static_cast<std::size_t>(slot - 1)];
}

FrameOrigin& Module1::Origin(int slot) {
    CheckSlot(slot);
    return origins_[static_cast<std::size_t>(slot - 1)];
}

const FrameOrigin& Module1::Origin(int slot) const {
    CheckSlot(slot);
    return origins_[static_cast<std::size_t>(slot - 1)];
}

std::span<const float> Module1::Confidence(int slot) const {
    CheckSlot(slot);
    const auto i = static_cast<std::size_t>(slot - 1);
    if (!hasConfidence_[i]) return {};
    return confidence_[i];
}

void Module1::SetConfidence(int slot, std::span<const float> confidence) {
    CheckSlot(slot);
    const auto i = static_cast<std::size_t>(slot - 1);
    // A span taken from this slot's own Confidence already points into its buffer, so nothing is
    // copied and the flag is left as it is.
    if (confidence.data() == confidence_[i].data()) return;  // its own
    // Only a span of exactly FrameFormat::kLength values is kept; any other size, empty included,
    // clears the flag and leaves the old values unread.
    hasConfidence_[i] = confidence.size() == confidence_[i].size();
    if (hasConfidence_[i]) std::copy(confidence.begin(), confidence.end(), confidence_[i].begin());
}

bool Module1::HasConfidence() const {
    // A negative BeaconCount is clamped to 0, which makes the range empty and the answer false.
    return std::any_of(hasConfidence_.begin(), hasConfidence_.begin() + std::max<int>(BeaconCount, 0),
                       [](bool has) { return has; });
}
