#pragma once

#include "output/CsvWriter.h"
#include "output/TextOutput.h"

#include <string>

// The CSV (the default output): its header, then one row per frame, led by
// time_utc and line where the choice has origins, by time_utc, station,
// source and line (and copies and disputed_fields where merged) for frames
// read from the station archive (CsvWriter); where the choice asks,
// doubtful_fields follows line in either lead.
class CsvOutput : public TextOutput {
public:
    CsvOutput(ByteOutput& out, const Choice& choice);

    void Frame(const FrameRecord& frame) override;

private:
    bool origins_;
    bool archive_;
    bool merged_;
    bool doubtful_;  // only where rows have a lead
    CsvWriter csv_;
    // An archive row: its station and source have no bound, so it is made
    // here and goes out whole.
    std::string row_;
};
