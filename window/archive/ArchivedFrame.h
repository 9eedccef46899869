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
};
