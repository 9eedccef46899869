/*
 * Turns each frame into one JSON Lines object through JsonWriter. Archive frames are built in a
 * reused string because station and source have no size bound; other frames are written straight
 * into the output's room and committed.
 */
#include "output/JsonOutput.h"

#include "frame/DoubtfulFields.h"
#include "output/JsonWriter.h"

static_assert(JsonWriter::kMaxObject <= ByteOutput::kMaxPiece);

// Doubtful fields are kept only with origins or archive, the rows that carry time and line.
JsonOutput::JsonOutput(ByteOutput& out, const Choice& choice)
    : TextOutput(out), archive_(choice.archive), merged_(choice.merged),
      doubtful_(choice.doubtful && (choice.origins || choice.archive)) {}

void JsonOutput::Frame(const FrameRecord& frame) {
    if (archive_) {
        object_.clear();
        JsonWriter::AppendArchiveObject(object_, frame, merged_, doubtful_);
        out_.Append(object_);
        return;
    }
    const std::optional<unsigned> doubtful =
        doubtful_ ? std::optional<unsigned>(DoubtfulFields::Mask(frame.confidence)) : std::nullopt;
    out_.Commit(JsonWriter::AppendObject(out_.Room(), static_cast<std::uint64_t>(frame.origin.number),
                                         frame.text, frame.origin.line, frame.origin.time, doubtful));
}
