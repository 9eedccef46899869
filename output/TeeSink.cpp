/*
 * Forwards each sink call to both sinks, the first before the second, for frames, near misses,
 * restarts and piece ends.
 */
#include "output/TeeSink.h"

void TeeSink::Frame(const FrameRecord& frame) {
    first_.Frame(frame);
    second_.Frame(frame);
}

void TeeSink::Missed(const NearMiss& nearMiss) {
    first_.Missed(nearMiss);
    second_.Missed(nearMiss);
}

void TeeSink::Restarted(Restart why) {
    first_.Restarted(why);
    second_.Restarted(why);
}

void TeeSink::Piece() {
    first_.Piece();
    second_.Piece();
}
