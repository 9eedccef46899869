#pragma once

#include <QDateTime>
#include <QtGlobal>

// Where a frame came from in its log, for the modes that follow a log or find
// frames anywhere in it; a plain load leaves it at its defaults.
struct FrameOrigin {
    // 1-based among all the frames the log has given since it was opened (or
    // read again from its start); 0 where not counted.
    qint64 number = 0;
    // 1-based line of the log where the frame starts; 0 where not counted.
    qint64 line = 0;
    // UTC time of the line where the frame starts, where the log gives one;
    // invalid otherwise.
    QDateTime time;

    bool operator==(const FrameOrigin&) const = default;
};
