#pragma once

#include "output/TextSlot.h"

#include <QChar>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// Writes the report block of each frame line, byte for byte what
// Windows1252::Encode(FrameReport(FrameFormat::Decode(frameLine), separator))
// gives, without composing the block from scratch.
//
// A report row is the channel part (name, value and unit padded to their
// columns, the bar and the padded status name) followed by the status text.
// The channel part of a number channel depends only on its two-character
// field, 0..255, so it is made once per field value by ComposeReportRow itself
// with the separator fixed at start; the part of a raw-text channel is one
// template with the field's characters written into it. A status text depends
// only on the byte of the status word that holds its item's mask, so each
// item's text is made once per value of that byte by StatusTexts. The frame
// text line and the lines between come from FrameFormat::Decode and
// ComposeReport on a probe line. Each prepared text is already in
// Windows-1252, which encodes character by character.
class ReportWriter {
public:
    // Room AppendReport needs at `out`: the longest block and the slack of
    // copying whole slots (checked when the texts are made).
    static constexpr std::size_t kMaxReport = 2048;

    explicit ReportWriter(QChar decimalSeparator);

    // Writes the report of `frameLine`, a normalised frame line (30
    // characters, "ZORV" first), at `out` and returns its end.
    char* AppendReport(char* out, QStringView frameLine) const;

private:
    // A text made of fixed bytes and characters of the frame line.
    struct Template {
        std::vector<char> bytes;
        std::vector<std::pair<std::size_t, int>> fromLine;  // (offset in bytes, position in the line)
    };

    struct Row {
        int first = 0;                       // 0-based position of the channel's field in the line
        bool raw = false;                    // the value is the field's characters as they stand
        std::array<TextSlot<96>, 256> part;  // number channels, per field value
        Template rawPart;                    // raw-text channels
        int statusShift = 0;
        std::array<TextSlot<32>, 256> statusText;  // per value of the status byte
    };

    std::vector<Row> rows_;
    Template frameLine_;                // the frame text line
    std::vector<char> afterFrameLine_;  // line end and the rule line
    std::vector<char> lineEnd_;
    int statusFirst_ = 0;
    int statusWidth_ = 0;
    std::array<std::array<std::uint8_t, 128>, 128> pairValue_;
};
