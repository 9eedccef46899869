#include "reading/AnywhereFollowReader.h"

AnywhereFollowReader::AnywhereFollowReader(FrameSink& frames, std::function<void(const QString&)> gone)
    : frames_(frames), gone_(std::move(gone)) {
    // The finder numbers frames and lines itself from its Begin, which the
    // follower's restarts line up with.
    finder_.Begin(frames_);
}

void AnywhereFollowReader::Restarted(Restart why) {
    finder_.Begin(frames_);
    frames_.Restarted(why);
}

void AnywhereFollowReader::Bytes(QByteArrayView lines, qint64) {
    finder_.Feed(lines.constData(), lines.size());
    frames_.Piece();
}

void AnywhereFollowReader::Gone(const QString& reason) {
    if (gone_) gone_(reason);
}
