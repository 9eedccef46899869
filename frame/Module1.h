#pragma once

#include "frame/FrameFormat.h"
#include "frame/FrameOrigin.h"
#include "frame/tBeacon.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

// The program's shared state for the whole run: the frames of the last load,
// their count, and the paths that belong to the load. The program owns one and
// hands it to whoever needs it.
class Module1 {
public:
    static constexpr int kCapacity = 200;

    // Slots 1..200; a load fills 1..BeaconCount and never clears the rest, so a
    // slot above the count keeps what an earlier, larger load put there.
    tBeacon& Beacon(int slot);
    const tBeacon& Beacon(int slot) const;
    // Where the frame in a slot came from, in the modes that follow a log or
    // find frames anywhere; a plain load leaves every origin at its defaults.
    FrameOrigin& Origin(int slot);
    const FrameOrigin& Origin(int slot) const;
    // True while the slots hold origins (set by the modes that fill them).
    bool HasOrigins = false;
    // How sure the reading was of each character of the frame in a slot
    // (FrameRecord::confidence): one value per character of the frame line,
    // or empty where the reading could not tell (a text log). DecodeLine
    // empties it for each frame it stores; the load that has confidence sets
    // it after.
    std::span<const float> Confidence(int slot) const;
    // Keeps `confidence` for the slot when it holds one value per character,
    // else empties the slot's.
    void SetConfidence(int slot, std::span<const float> confidence);
    // Whether a frame of slots 1..BeaconCount has confidence (a pass decoded
    // from audio).
    bool HasConfidence() const;

    std::int16_t BeaconCount = 0;  // 0..200
    QString InfoPath;              // info file of the last load
    QString LogFileName;           // name the open dialog returned last
    QString CurrentLine;           // last line normalised by DecodeLine

private:
    std::array<tBeacon, kCapacity> slots_{};
    std::array<FrameOrigin, kCapacity> origins_{};
    std::array<std::array<float, FrameFormat::kLength>, kCapacity> confidence_{};
    std::array<bool, kCapacity> hasConfidence_{};
};
