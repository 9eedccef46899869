#pragma once

#include "frame/FrameSink.h"

// Hands everything to two sinks, the first first: a load that fills the store
// and keeps its frames in the archive besides reads its source once.
class TeeSink : public FrameSink {
public:
    TeeSink(FrameSink& first, FrameSink& second) : first_(first), second_(second) {}

    void Frame(const FrameRecord& frame) override;
    void Missed(const NearMiss& nearMiss) override;
    void Restarted(Restart why) override;
    void Piece() override;

private:
    FrameSink& first_;
    FrameSink& second_;
};
