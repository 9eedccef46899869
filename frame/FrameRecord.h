#pragma once

#include "frame/FrameOrigin.h"

#include <QStringView>
#include <span>

// One frame found, as every reader hands it over and every output takes it:
// a view, valid during the call that hands it over only.
struct FrameRecord {
    // The frame line, normalised: 30 characters, "ZORV" first.
    QStringView text;
    // Its number among the frames of its source (1-based), the line it
    // starts on and its UTC time, where the reading knows them.
    const FrameOrigin& origin;
    // How sure the reading is of each character of `text`, from 0 (a guess)
    // to 1 (certain); empty where the reading cannot tell (a text log).
    std::span<const float> confidence = {};
    // Where the frame was read: a log's or a recording's path, "paste",
    // "listen"; empty where the road was not told.
    QStringView source = {};
    // The station that decoded it (its callsign); empty where not known.
    // A reading merged from several copies (FrameMerge) names every station
    // and every source of its copies, joined by "+".
    QStringView station = {};
    // Of a reading merged from copies of one transmission: how many copies it
    // was made from (1 for a frame that had no other copy); 0 for a frame as
    // read, not merged.
    int copies = 0;
    // Of a merged reading: the fields its copies disagreed on, by their CSV
    // column names, joined by blanks; empty when they all agreed.
    QStringView disputedFields = {};
};
