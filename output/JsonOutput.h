#pragma once

#include "output/TextOutput.h"

#include <string>

// JSON Lines: one object per frame (JsonWriter), always with time_utc and
// line; frames read from the station archive also with station and source
// (and copies and disputed_fields where merged). Where the choice asks, with
// origins or from the archive, doubtful_fields follows line.
class JsonOutput : public TextOutput {
public:
    JsonOutput(ByteOutput& out, const Choice& choice);

    void Frame(const FrameRecord& frame) override;

private:
    bool archive_;
    bool merged_;
    bool doubtful_;
    // An archive object: its station and source have no bound, so it is made
    // here and goes out whole.
    std::string object_;
};
