#pragma once

#include "frame/FrameSink.h"

#include <QChar>
#include <QString>
#include <functional>

// An output format at work (a row of OutputFormats): a sink that ends in a
// stream or a file, and says at its end whether all went where it should.
class FrameOutput : public FrameSink {
public:
    // What an output needs to know of the run.
    struct Choice {
        // Rows led by the frame's time and line: frames found anywhere, a
        // followed log, a store with origins.
        bool origins = false;
        // The report's decimal separator (the locale's, as the info file).
        QChar decimalSeparator = u'.';
        // Frames read from the station archive: rows led by time_utc,
        // station, source and line (whatever `origins` says).
        bool archive = false;
        // With `archive`, readings merged from copies (FrameMerge): copies
        // and disputed_fields follow line.
        bool merged = false;
        // Rows led by time and line (`origins` or `archive`) have
        // doubtful_fields right after line: the fields the reading was in
        // doubt about (DoubtfulFields), from each frame's confidence.
        bool doubtful = false;
    };

    // Writes what is still held and ends the output. Returns "" or why it
    // failed. `calledOff` (may be empty), asked before a file is put in place,
    // may still stop it: the file is then left as it was.
    virtual QString Finish(const std::function<bool()>& calledOff = {}) = 0;
};
