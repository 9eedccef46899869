#include "reading/PlainFollowReader.h"

PlainFollowReader::PlainFollowReader(FrameSink& frames, std::function<void(const QString&)> gone)
    : frames_(frames), gone_(std::move(gone)) {
    // The scanner numbers the frames from its Begin, which the follower's
    // restarts line up with.
    scanner_.Begin(*this);
}

void PlainFollowReader::Restarted(LogSink::Restart why) {
    scanner_.Begin(*this);
    frames_.Restarted(why);
}

void PlainFollowReader::Bytes(QByteArrayView lines, qint64 firstLine) {
    // The scanner counts no lines here, so it gets one line at a time: a
    // frame it hands over while reading a line is on that line.
    line_ = firstLine;
    for (qsizetype start = 0; start < lines.size(); ++line_) {
        qsizetype end = start;
        while (end < lines.size() && lines[end] != '\r' && lines[end] != '\n') ++end;
        if (end < lines.size() && lines[end] == '\r' && end + 1 < lines.size() && lines[end + 1] == '\n')
            ++end;
        end = std::min(end + 1, lines.size());
        scanner_.Feed(lines.constData() + start, end - start);
        start = end;
    }
    frames_.Piece();
}

void PlainFollowReader::Frame(const FrameRecord& frame) {
    FrameOrigin origin = frame.origin;
    origin.line = line_;
    frames_.Frame({frame.text, origin, frame.confidence, frame.source, frame.station});
}

void PlainFollowReader::Gone(const QString& reason) {
    if (gone_) gone_(reason);
}
