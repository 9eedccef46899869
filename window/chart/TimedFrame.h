#pragma once

#include "frame/tBeacon.h"

#include <QDateTime>

// A frame on the chart window's timeline: when it was received (UTC), what it
// decodes to, and the fields its reading was in doubt about (a DoubtfulFields
// mask, 0 for none).
struct TimedFrame {
    QDateTime time;
    tBeacon beacon;
    unsigned doubtful = 0;
};
