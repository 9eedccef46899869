#pragma once

#include "batch/RowBuffer.h"
#include "presentation/ChannelTable.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes frames as RFC 4180 CSV in UTF-8 with "\n" line ends, one row per
// frame line: the frame number, the eleven channels in the channel table's
// order (calibrated numbers, raw texts), the eleven status texts the window
// shows and the frame text. Column names come from the channel and status
// tables. Numbers are the calibrated doubles as the shortest text
// that reads back to the same value, always with "." as decimal point.
//
// Logs hold frames by the hundred thousand, so the row is built from texts
// made once: a two-digit field reads as 0..255, which leaves 256 possible
// texts per number field, and a pair of ASCII characters has one reading.
class CsvWriter {
public:
    CsvWriter();

    static std::string Header();
    // `frameLine` is a normalised frame line (30 characters, "ZORV" first).
    void AppendRow(std::string& out, std::uint64_t frameNumber, QStringView frameLine);

private:
    static constexpr std::size_t kGroups = 12;  // the marker and eleven fields

    // Each group of one frame line as UTF-8, with the reading of the number fields.
    struct Groups {
        std::array<std::string_view, kGroups> text;
        std::array<int, kGroups> value{};
        std::array<std::string, kGroups> storage;  // only for lines beyond ASCII
        char ascii[32];
    };
    void Split(QStringView frameLine, Groups& groups) const;
    // ",OFF,SRLL,..." for a status word, made on first use of its pattern.
    const std::string& StatusCells(std::int32_t word);

    std::array<std::array<std::string, 256>, kGroups> numberTexts_;
    std::array<std::size_t, ChannelTable::kCount> channelField_{};  // frame field of each channel
    std::array<std::array<std::int16_t, 128>, 128> pairValue_;
    // The status texts depend only on the bits of the word the items read;
    // their cells (",ON,SRLL,...") are made on first use for each pattern.
    std::size_t statusField_ = 0;
    std::int32_t statusBits_ = 0;
    std::vector<std::string> statusCells_;
    Groups groups_;
    RowBuffer row_;
};
