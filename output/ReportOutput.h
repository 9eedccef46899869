#pragma once

#include "output/ReportWriter.h"
#include "output/TextOutput.h"

// The 13-line report of each frame, as the info file holds it (ReportWriter).
class ReportOutput : public TextOutput {
public:
    ReportOutput(ByteOutput& out, const Choice& choice);

    void Frame(const FrameRecord& frame) override;

private:
    ReportWriter reports_;
};
