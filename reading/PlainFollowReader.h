#pragma once

#include "frame/FrameSink.h"
#include "reading/LogScanner.h"
#include "reading/LogSink.h"

#include <functional>

// Finds the frames of a followed log with the plain rule (one frame line per
// line, LogScanner's reading) and numbers them: the frame's count since the
// start of the log and the line it is on. The plain rule reads no times.
class PlainFollowReader : public LogSink, private FrameSink {
public:
    // The frames go to `frames`; `gone` (may be empty) hears why the follow
    // ended.
    PlainFollowReader(FrameSink& frames, std::function<void(const QString&)> gone);

    void Restarted(LogSink::Restart why) override;
    void Bytes(QByteArrayView lines, qint64 firstLine) override;
    void Gone(const QString& reason) override;

private:
    FrameSink& frames_;
    std::function<void(const QString&)> gone_;
    // The scanner's frames, given the line they are on.
    void Frame(const FrameRecord& frame) override;

    LogScanner scanner_;
    qint64 line_ = 0;  // of the line being scanned
};
