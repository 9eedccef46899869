/*
 * Gathers decoded frames in a ring of 200 slots and puts them into the store in one Commit.
 * Append, Commit and Restart share first_, count_ and restart_. Commit first shifts the newest
 * frames the store keeps to its front, then appends the gathered ones, and empties the ring.
 */
#include "output/NewestFrames.h"

#include "frame/FrameFormat.h"
#include "frame/Module1.h"

#include <algorithm>

static_assert(Module1::kCapacity == 200, "NewestFrames gathers as many frames as the store holds");

void NewestFrames::Restart() {
    first_ = 0;
    count_ = 0;
    restart_ = true;
}

void NewestFrames::Append(QStringView frameLine, const FrameOrigin& origin,
                          std::span<const float> confidence) {
    // When the ring is full, (first_ + 200) % 200 equals first_, so the new frame overwrites the
    // oldest, and first_ moves past it.
    int at = (first_ + count_) % kCapacity;
    if (count_ == kCapacity) first_ = (first_ + 1) % kCapacity;  // the oldest gathered would drop anyway
    else ++count_;
    beacons_[static_cast<std::size_t>(at)] = FrameFormat::Decode(frameLine);
    origins_[static_cast<std::size_t>(at)] = origin;
    confidence_[static_cast<std::size_t>(at)].assign(confidence.begin(), confidence.end());
}

NewestFrames::Change NewestFrames::Commit(Module1& store) {
    Change change;
    change.restarted = restart_;
    change.added = count_;
    // Example: the store holds 150 frames and 80 are gathered. Then kept = min(150, 120) = 120 and
    // dropped = 30. Slots 31..150 move to 1..120, and the gathered frames fill 121..200.
    const int held = restart_ ? 0 : store.BeaconCount;
    const int kept = std::min(held, kCapacity - count_);
    change.dropped = store.BeaconCount - kept;
    // The newest `kept` of the store's frames move to its front...
    for (int slot = 1; slot <= kept; ++slot) {
        const int from = held - kept + slot;
        // Here `from` equals `slot` only when nothing is dropped. Ascending order is needed
        // because `from` is never below `slot`, so no frame is overwritten before it moves.
        if (from == slot) continue;
        store.Beacon(slot) = std::move(store.Beacon(from));
        store.Origin(slot) = store.Origin(from);
        store.SetConfidence(slot, store.Confidence(from));
    }
    // ...and the gathered ones follow them.
    for (int i = 0; i < count_; ++i) {
        const auto at = static_cast<std::size_t>((first_ + i) % kCapacity);
        store.Beacon(kept + 1 + i) = std::move(beacons_[at]);
        store.Origin(kept + 1 + i) = origins_[at];
        store.SetConfidence(kept + 1 + i, confidence_[at]);
    }
    store.BeaconCount = static_cast<std::int16_t>(kept + count_);
    store.HasOrigins = true;
    first_ = 0;
    count_ = 0;
    restart_ = false;
    return change;
}
