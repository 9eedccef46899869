#include "frame/Module1.h"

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
