#pragma once

#include "reading/FollowHandlers.h"
#include "reading/LogScanner.h"
#include "reading/LogSink.h"

// Finds the frames of a followed log with the plain rule (one frame line per
// line, LogScanner's reading) and numbers them: the frame's count since the
// start of the log and the line it is on. The plain rule reads no times.
class PlainFrameSink : public LogSink {
public:
    explicit PlainFrameSink(FollowHandlers handlers);

    void Restarted(Restart why) override;
    void Bytes(QByteArrayView lines, qint64 firstLine) override;
    void Gone(const QString& reason) override;

private:
    FollowHandlers handlers_;
    LogScanner scanner_;
    LogScanner::FrameHandler onFrame_;
    FrameOrigin origin_;  // of the frame being handed over
    qint64 frames_ = 0;   // since the start of the log
};
