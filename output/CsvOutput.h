#pragma once

#include "output/CsvWriter.h"
#include "output/TextOutput.h"

// The CSV (the default output): its header, then one row per frame, led by
// time_utc and line where the choice has origins (CsvWriter).
class CsvOutput : public TextOutput {
public:
    CsvOutput(ByteOutput& out, const Choice& choice);

    void Frame(const FrameRecord& frame) override;

private:
    bool origins_;
    CsvWriter csv_;
};
