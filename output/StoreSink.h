#pragma once

#include "frame/FrameSink.h"
#include "frame/NearMiss.h"

#include <QList>

class Module1;

// Fills the frame store as a load does: the first Module1::kCapacity frames
// go into slots 1, 2, ... (with their origins where `origins` asks, and their
// confidence where the reading has one), the rest only count; near misses are kept up to kMaxNearMisses and
// all counted.
class StoreSink : public FrameSink {
public:
    // The most near misses kept; the rest are only counted, so that a log of
    // nothing but markers takes no more memory than any other.
    static constexpr int kMaxNearMisses = 1000;

    // Fills `store` from slot 1 on (BeaconCount is set to 0 here).
    StoreSink(Module1& store, bool origins);

    void Frame(const FrameRecord& frame) override;
    void Missed(const NearMiss& nearMiss) override;

    // Frames that came after the store was full.
    int PassedOver() const { return passedOver_; }
    const QList<NearMiss>& NearMisses() const { return nearMisses_; }
    qint64 NearMissCount() const { return nearMissCount_; }

private:
    Module1& store_;
    bool origins_;
    int passedOver_ = 0;
    QList<NearMiss> nearMisses_;
    qint64 nearMissCount_ = 0;
};
