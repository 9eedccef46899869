#include "output/StoreSink.h"

#include "frame/DecodeLine.h"
#include "frame/Module1.h"

StoreSink::StoreSink(Module1& store, bool origins) : store_(store), origins_(origins) {
    store_.BeaconCount = 0;
    store_.HasOrigins = origins;  // else the slots are the frames' numbers again
}

void StoreSink::Frame(const FrameRecord& frame) {
    // Past the store's capacity frames are only counted.
    if (DecodeLine(store_, frame.text) == LineKind::PassedOver) {
        ++passedOver_;
        return;
    }
    if (origins_) store_.Origin(store_.BeaconCount) = frame.origin;
    store_.SetConfidence(store_.BeaconCount, frame.confidence);
}

void StoreSink::Missed(const NearMiss& nearMiss) {
    if (nearMisses_.size() < kMaxNearMisses) nearMisses_.append(nearMiss);
    ++nearMissCount_;
}
