/*
 * Adapts the follower's calls to a FrameFinder and a set of optional callbacks: bytes go to the
 * finder, whose frames and near misses are forwarded to handlers_, and a restart begins the finder
 * anew before the restarted handler hears of it.
 */
#include "reading/AnywhereFrameSink.h"

AnywhereFrameSink::AnywhereFrameSink(FollowHandlers handlers) : handlers_(std::move(handlers)) {
    // The finder numbers frames and lines itself from its Begin, which the
    // follower's restarts line up with.
    finderHandlers_.onFrame = [this](QStringView frame, const FrameOrigin& origin) {
        if (handlers_.frame) handlers_.frame(frame, origin);
    };
    finderHandlers_.onNearMiss = [this](const NearMiss& nearMiss) {
        if (handlers_.nearMiss) handlers_.nearMiss(nearMiss);
    };
    finder_.Begin(finderHandlers_);
}

void AnywhereFrameSink::Restarted(Restart why) {
    finder_.Begin(finderHandlers_);
    if (handlers_.restarted) handlers_.restarted(why);
}

void AnywhereFrameSink::Bytes(QByteArrayView lines, qint64) {
    finder_.Feed(lines.constData(), lines.size());
    // The piece handler is told after each block has gone through the finder.
    if (handlers_.piece) handlers_.piece();
}

void AnywhereFrameSink::Gone(const QString& reason) {
    if (handlers_.gone) handlers_.gone(reason);
}
