#include "output/CsvOutput.h"

static_assert(CsvWriter::kMaxOrigin + CsvWriter::kMaxRow <= ByteOutput::kMaxPiece);

CsvOutput::CsvOutput(ByteOutput& out, const Choice& choice) : TextOutput(out), origins_(choice.origins) {
    out_.Append(origins_ ? CsvWriter::OriginHeader() : CsvWriter::Header());
}

void CsvOutput::Frame(const FrameRecord& frame) {
    char* at = out_.Room();
    if (origins_) at = CsvWriter::AppendOrigin(at, frame.origin);
    out_.Commit(csv_.AppendRow(at, static_cast<std::uint64_t>(frame.origin.number), frame.text));
}
