#pragma once

#include "archive/Archive.h"
#include "archive/ArchiveSink.h"

#include <QString>
#include <memory>
#include <optional>

class FrameRoad;
struct BatchOptions;

// The archive of a decoding run (--archive TARGET): the road stamps every
// frame with its source (the log's path as given, "-" for standard input, the
// recording's path for --audio) and the station (--callsign, empty when
// unset), and the frame is stored on its way to the run's own sink, whose
// output stays what it was. Without --archive it does nothing.
class RunArchive {
public:
    // Opens the archive the options name, if any. False, with a message on
    // standard error, when it cannot be opened.
    bool Open(const BatchOptions& options);
    // The sink for the road to hand its frames to: `next` itself without an
    // archive, else the archive's sink before it. The road counts lines, so
    // that a frame without a time is known again by its line.
    FrameSink& Tee(FrameRoad& road, FrameSink& next);
    // Whether a frame could not be stored. The first time it is asked after
    // that, says why on standard error.
    bool Failed();
    // With --share, after the run: sends the frames the archive queued
    // (ShareFrames) and returns its exit status; 0 without it.
    int Share(const BatchOptions& options);

private:
    QString target_;
    QString source_;
    QString station_;
    // Frames go into the share queue: --share, and times the log really gives.
    bool share_ = false;
    std::unique_ptr<Archive> archive_;
    std::optional<ArchiveSink> sink_;
    bool told_ = false;
};
