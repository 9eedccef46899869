#pragma once

#include "frame/FrameOrigin.h"
#include "frame/tBeacon.h"

#include <QStringView>
#include <array>
#include <span>
#include <vector>

class Module1;

// Fills the store from a followed log so that it holds the newest frames: new
// frames go after the ones it holds, and once it is full the oldest go. (A
// plain load keeps the first 200 instead.)
//
// Frames are gathered first and put into the store together, so that a piece
// of thousands of frames (a long log read when the follow starts) costs one
// move of the store, not one per frame.
class NewestFrames {
public:
    // What a Commit did to the store.
    struct Change {
        int dropped = 0;  // frames that were in the store and are no longer
        int added = 0;    // frames now at the end of the store
        bool restarted = false;
    };

    // The log is read from its start again: the next Commit replaces every
    // frame of the store, and what was gathered is forgotten.
    void Restart();
    // Decodes a frame line (normalised, 30 characters) and keeps it for the
    // next Commit, with its confidence where the reading has one.
    void Append(QStringView frameLine, const FrameOrigin& origin, std::span<const float> confidence = {});
    // Puts the gathered frames into the store after its frames, keeping the
    // newest Module1::kCapacity of all, with their origins and confidence;
    // sets HasOrigins.
    Change Commit(Module1& store);

private:
    static constexpr int kCapacity = 200;

    // The newest frames gathered, oldest at first_.
    std::array<tBeacon, kCapacity> beacons_{};
    std::array<FrameOrigin, kCapacity> origins_{};
    std::array<std::vector<float>, kCapacity> confidence_{};
    int first_ = 0;
    int count_ = 0;
    bool restart_ = false;
};
