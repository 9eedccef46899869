/*
 * Writes the CSV header that the choice's archive, merged, origins and doubtful flags select, then
 * one row per frame through CsvWriter.
 */
#include "output/CsvOutput.h"

// The in-place path puts the origin cells, the doubtful cells and the row into one Room of at most
// kMaxPiece bytes.
static_assert(CsvWriter::kMaxOrigin + CsvWriter::kMaxDoubtful + CsvWriter::kMaxRow <= ByteOutput::kMaxPiece);

CsvOutput::CsvOutput(ByteOutput& out, const Choice& choice)
    : TextOutput(out), origins_(choice.origins), archive_(choice.archive), merged_(choice.merged),
      doubtful_(choice.doubtful && (choice.origins || choice.archive)) {
    if (archive_) out_.Append(CsvWriter::ArchiveHeader(merged_, doubtful_));
    else out_.Append(origins_ ? CsvWriter::OriginHeader(doubtful_) : CsvWriter::Header());
}

void CsvOutput::Frame(const FrameRecord& frame) {
    const auto number = static_cast<std::uint64_t>(frame.origin.number);
    if (archive_) {
        row_.clear();
        CsvWriter::AppendArchiveCells(row_, frame, merged_, doubtful_);
        const std::size_t cells = row_.size();
        // Room for the longest row is made first, then the string is cut back to the end that
        // AppendRow returns.
        row_.resize(cells + CsvWriter::kMaxRow);
        row_.resize(
            static_cast<std::size_t>(csv_.AppendRow(row_.data() + cells, number, frame.text) - row_.data()));
        out_.Append(row_);
        return;
    }
    char* at = out_.Room();
    if (origins_) at = CsvWriter::AppendOrigin(at, frame.origin);
    if (doubtful_) at = CsvWriter::AppendDoubtful(at, frame.confidence);
    out_.Commit(csv_.AppendRow(at, number, frame.text));
}
