#pragma once

#include "output/TextOutput.h"

// JSON Lines: one object per frame (JsonWriter), always with time_utc and
// line.
class JsonOutput : public TextOutput {
public:
    JsonOutput(ByteOutput& out, const Choice& choice);

    void Frame(const FrameRecord& frame) override;
};
