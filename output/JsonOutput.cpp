#include "output/JsonOutput.h"

#include "output/JsonWriter.h"

static_assert(JsonWriter::kMaxObject <= ByteOutput::kMaxPiece);

JsonOutput::JsonOutput(ByteOutput& out, const Choice&) : TextOutput(out) {}

void JsonOutput::Frame(const FrameRecord& frame) {
    out_.Commit(JsonWriter::AppendObject(out_.Room(), static_cast<std::uint64_t>(frame.origin.number),
                                         frame.text, frame.origin.line, frame.origin.time));
}
