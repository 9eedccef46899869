#include "output/JsonOutput.h"

#include "output/JsonWriter.h"

static_assert(JsonWriter::kMaxObject <= ByteOutput::kMaxPiece);

JsonOutput::JsonOutput(ByteOutput& out, const Choice& choice)
    : TextOutput(out), archive_(choice.archive), merged_(choice.merged) {}

void JsonOutput::Frame(const FrameRecord& frame) {
    if (archive_) {
        object_.clear();
        JsonWriter::AppendArchiveObject(object_, frame, merged_);
        out_.Append(object_);
        return;
    }
    out_.Commit(JsonWriter::AppendObject(out_.Room(), static_cast<std::uint64_t>(frame.origin.number),
                                         frame.text, frame.origin.line, frame.origin.time));
}
