#pragma once

#include "frame/FrameSink.h"
#include "reading/FrameFinder.h"
#include "reading/LogSink.h"

#include <functional>

// Finds the frames of a followed log with the find-anywhere rule (FrameFinder):
// behind time stamps, mid-line and across line breaks, each with its number,
// line and time, and tells the near misses. The follower hands over whole
// lines only, so a frame that a receiver writes in pieces comes out once,
// whole. A frame still short of its 26 characters when the lines stop waits
// for the next lines: the log is still being written.
class AnywhereFollowReader : public LogSink {
public:
    // The frames and near misses go to `frames`; `gone` (may be empty) hears
    // why the follow ended.
    AnywhereFollowReader(FrameSink& frames, std::function<void(const QString&)> gone);

    void Restarted(Restart why) override;
    void Bytes(QByteArrayView lines, qint64 firstLine) override;
    void Gone(const QString& reason) override;

private:
    FrameSink& frames_;
    std::function<void(const QString&)> gone_;
    FrameFinder finder_;
};
