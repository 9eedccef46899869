#pragma once

#include "output/TextSlot.h"

#include "frame/ChannelTable.h"
#include "frame/FrameOrigin.h"
#include "frame/FrameRecord.h"

#include <QStringView>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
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
// texts per number field, and a pair of ASCII characters has one reading; the
// status texts depend only on the bits of the word their items mask, and the
// items of one byte of the word share one prepared text per value of that
// byte. The prepared texts sit in fixed-size slots, copied whole and the write
// position moved on by their length.
class CsvWriter {
public:
    // Room AppendRow needs at `out`: the longest row and the slack of copying
    // whole slots.
    static constexpr std::size_t kMaxRow = 2048;
    // Room AppendOrigin needs: a time, a line number and two commas.
    static constexpr std::size_t kMaxOrigin = 64;
    // Room AppendDoubtful needs: every field's number and a comma.
    static constexpr std::size_t kMaxDoubtful = 32;

    // The columns the tables do not name: the frame number first, the frame
    // text last, and in the find-anywhere mode the time and line of the
    // frame's origin before all others; frames read from the station archive
    // have the station and source between time and line, and readings merged
    // from copies their count and disputed fields after line. Where asked,
    // the fields in doubt come right after line, before the copies. (The JSON
    // and workbook writers use the same names.)
    static constexpr std::string_view kTimeColumn = "time_utc";
    static constexpr std::string_view kStationColumn = "station";
    static constexpr std::string_view kSourceColumn = "source";
    static constexpr std::string_view kLineColumn = "line";
    static constexpr std::string_view kCopiesColumn = "copies";
    static constexpr std::string_view kDisputedColumn = "disputed_fields";
    static constexpr std::string_view kDoubtfulColumn = "doubtful_fields";
    static constexpr std::string_view kFrameColumn = "frame";
    static constexpr std::string_view kFrameTextColumn = "frame_text";

    CsvWriter();

    static std::string Header();
    // The find-anywhere mode's header: time_utc and line, with `doubtful`
    // doubtful_fields, then Header().
    static std::string OriginHeader(bool doubtful = false);
    // Writes the cells "time_utc,line," of `origin` at `out` (the time empty
    // where the log gives none) and returns their end; AppendRow follows them.
    static char* AppendOrigin(char* out, const FrameOrigin& origin);
    // Writes the cell of the fields in doubt by `confidence` (DoubtfulFields:
    // "3 7", empty for none) and its comma at `out` and returns their end.
    static char* AppendDoubtful(char* out, std::span<const float> confidence);
    // The header of frames read from the station archive: time_utc, station,
    // source, line, with `doubtful` doubtful_fields, with `merged` copies and
    // disputed_fields, then Header().
    static std::string ArchiveHeader(bool merged, bool doubtful = false);
    // Appends the cells ArchiveHeader names before Header()'s of `frame`, each
    // followed by a comma: the time empty where unknown, station and source
    // quoted where they need it (a path may hold a comma or a quote), with
    // `doubtful` its fields in doubt, with `merged` its copies and disputed
    // fields. AppendRow follows them.
    static void AppendArchiveCells(std::string& row, const FrameRecord& frame, bool merged,
                                   bool doubtful = false);
    // Writes the row of `frameLine`, a normalised frame line (30 characters,
    // "ZORV" first), at `out` and returns its end.
    char* AppendRow(char* out, std::uint64_t frameNumber, QStringView frameLine);

private:
    static constexpr std::size_t kGroups = 12;  // the marker and eleven fields

    // The items of the status word whose masks lie in one byte of it, in a row
    // of the item order: their cells (",ON,SRLL,...") for each value of the byte.
    struct StatusGroup {
        int shift = 0;
        std::array<TextSlot<64>, 256> cells;
    };

    // Each group of one frame line as UTF-8, with the reading of the number fields.
    struct Groups {
        std::array<std::string_view, kGroups> text;
        std::array<int, kGroups> value{};
        std::array<std::string, kGroups> storage;  // only for lines beyond ASCII
        char ascii[32];
    };
    void Split(QStringView frameLine, Groups& groups) const;
    char* PutStatus(char* out, std::int32_t word) const;
    // HexValue of the status word's field, whose characters are also at
    // `chars` as bytes (the line is plain ASCII).
    std::int32_t StatusWord(const char* chars, QStringView field) const;
    // A line of printable ASCII with nothing to quote: straight from the bytes.
    char* AppendPlainRow(char* out, std::uint64_t frameNumber, QStringView frameLine,
                         const char* ascii) const;
    char* AppendGeneralRow(char* out, std::uint64_t frameNumber, QStringView frameLine);

    std::array<std::array<TextSlot<32>, 256>, kGroups> numberTexts_;
    std::array<std::size_t, ChannelTable::kCount> channelField_{};  // frame field of each channel
    std::array<std::array<std::int16_t, 128>, 128> pairValue_;
    std::array<bool, 128> hexDigit_{};  // read as a digit by HexValue
    std::size_t statusField_ = 0;
    std::vector<StatusGroup> statusGroups_;
    // The frame text ("ZORV 9C C4 ...") as positions in the frame line, -1 for
    // the blank between two groups.
    std::vector<int> frameTextSource_;
    bool plainRows_ = true;  // every number field two characters wide
    Groups groups_;
};
