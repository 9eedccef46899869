#include "reading/PlainFrameSink.h"

PlainFrameSink::PlainFrameSink(FollowHandlers handlers) : handlers_(std::move(handlers)) {
    onFrame_ = [this](QStringView frameLine) {
        origin_.number = ++frames_;
        if (handlers_.frame) handlers_.frame(frameLine, origin_);
    };
    scanner_.Begin(onFrame_);
}

void PlainFrameSink::Restarted(Restart why) {
    frames_ = 0;
    scanner_.Begin(onFrame_);
    if (handlers_.restarted) handlers_.restarted(why);
}

void PlainFrameSink::Bytes(QByteArrayView lines, qint64 firstLine) {
    // The scanner counts no lines, so it gets one line at a time: a frame it
    // hands over while reading a line is on that line.
    origin_.line = firstLine;
    for (qsizetype start = 0; start < lines.size(); ++origin_.line) {
        qsizetype end = start;
        while (end < lines.size() && lines[end] != '\r' && lines[end] != '\n') ++end;
        if (end < lines.size() && lines[end] == '\r' && end + 1 < lines.size() && lines[end + 1] == '\n')
            ++end;
        end = std::min(end + 1, lines.size());
        scanner_.Feed(lines.constData() + start, end - start);
        start = end;
    }
    if (handlers_.piece) handlers_.piece();
}

void PlainFrameSink::Gone(const QString& reason) {
    if (handlers_.gone) handlers_.gone(reason);
}
