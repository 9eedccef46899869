#pragma once

#include "frame/FrameOrigin.h"

#include <QString>

// A frame as the archive hands it back: its text, time and line, where it
// came from and the station that decoded it.
struct ArchivedFrame {
    QString text;
    FrameOrigin origin;
    QString source;
    QString station;
    // A reading merged from the copies of one transmission: how many, and
    // the fields they disagreed on; 0 and empty otherwise.
    int copies = 0;
    QString disputedFields;
    // The fields its reading was in doubt about (a DoubtfulFields mask; 0 for
    // none, and for a frame from a text log), and whether the reading told
    // how sure it was at all (a recording's does).
    unsigned doubtful = 0;
    bool hasConfidence = false;
};
