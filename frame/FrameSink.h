#pragma once

#include "frame/FrameRecord.h"
#include "frame/NearMiss.h"

// Where frames go: the one interface every reader hands its frames to (the
// one-frame-per-line rule, the find-anywhere rule, a followed log, the paste
// box, a recording, the sound card) and every output takes them by (the
// store and the window, CSV, JSON Lines, report blocks, the workbook). Only
// Frame must be had; the rest are told to those that care.
class FrameSink {
public:
    // Why a source is read anew from its start (a followed log).
    enum class Restart {
        Start,      // the follow begins: the log is read from its start
        Truncated,  // the log got shorter than what was read of it
        Replaced,   // another file now has the log's name (log rotation)
    };

    virtual ~FrameSink() = default;

    virtual void Frame(const FrameRecord& frame) = 0;
    // Something that looked like a frame but was not one (the find-anywhere
    // rule only).
    virtual void Missed(const NearMiss&) {}
    // Everything handed over so far is history: frames are numbered from 1
    // again.
    virtual void Restarted(Restart) {}
    // The frames of one piece of a live source are all out: time to show or
    // write them.
    virtual void Piece() {}
};
