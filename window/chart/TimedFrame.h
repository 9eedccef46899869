#pragma once

#include "frame/tBeacon.h"

#include <QDateTime>

// A frame on the chart window's timeline: when it was received (UTC) and
// what it decodes to.
struct TimedFrame {
    QDateTime time;
    tBeacon beacon;
};
