/*
 * Writes each frame's report block straight into the room the ByteOutput lends.
 */
#include "output/ReportOutput.h"

// One whole block must fit in a single piece of room.
static_assert(ReportWriter::kMaxReport <= ByteOutput::kMaxPiece);

ReportOutput::ReportOutput(ByteOutput& out, const Choice& choice)
    : TextOutput(out), reports_(choice.decimalSeparator) {}

void ReportOutput::Frame(const FrameRecord& frame) {
    out_.Commit(reports_.AppendReport(out_.Room(), frame.text));
}
