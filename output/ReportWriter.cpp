/*
 * Prepares every byte a report can contain once per decimal separator, so AppendReport only
 * copies. The constructor decodes a probe line to learn where line characters land. It splits a
 * blank report into the head and the separator between rows. It renders each number row for all
 * 256 field values, and each status text for all 256 values of its byte. AppendReport maps the
 * line's characters to bytes and copies templates and slots.
 */
#include "output/ReportWriter.h"

#include "frame/ChannelTable.h"
#include "frame/FrameFormat.h"
#include "frame/HexValue.h"
#include "frame/StatusTexts.h"
#include "output/InfoReport.h"
#include "platform/Windows1252.h"

#include <bit>
#include <cstdio>
#include <stdexcept>

namespace {

// The probe line's characters, U+E000 + position: private-use characters, so
// in any text made from the probe frame they show where a line character went.
constexpr char16_t kProbe = 0xE000;

std::vector<char> Bytes(const QString& text) {
    const QByteArray bytes = Windows1252::Encode(text);
    return {bytes.begin(), bytes.end()};
}

char* Put(char* out, const std::vector<char>& bytes) {
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

}  // namespace

ReportWriter::ReportWriter(QChar decimalSeparator) {
    QString probe(FrameFormat::kLength, Qt::Uninitialized);
    for (int i = 0; i < FrameFormat::kLength; ++i) probe[i] = QChar(static_cast<char16_t>(kProbe + i));
    const tBeacon probeFrame = FrameFormat::Decode(probe);
    const auto templateOf = [](const QString& text) {
        Template result;
        for (const QChar c : text) {
            const int at = c.unicode() - kProbe;
            // Each probe character records its byte offset and line position. The byte pushed for
            // it is only a placeholder that AppendReport overwrites.
            if (at >= 0 && at < FrameFormat::kLength) result.fromLine.emplace_back(result.bytes.size(), at);
            result.bytes.push_back(Windows1252::FromChar(c));
        }
        return result;
    };
    frameLine_ = templateOf(probeFrame.FrameText);

    // What surrounds the rows, from a report of blank texts: the lines before
    // the first row, and the line end between two rows.
    const QString blank = ComposeReport(QString(), {});
    const QString blankRow = ComposeReportRow({});
    // Example: if the blank report is head, row, separator, row and so on, firstRow is the head's
    // length. The separator spans from the end of the first row to secondRow.
    const qsizetype firstRow = blank.indexOf(blankRow);
    const qsizetype secondRow = blank.indexOf(blankRow, firstRow + blankRow.size());
    if (firstRow < 0 || secondRow < 0) throw std::logic_error("ReportWriter: no rows in a blank report");
    afterFrameLine_ = Bytes(blank.left(firstRow));
    lineEnd_ = Bytes(blank.mid(firstRow + blankRow.size(), secondRow - firstRow - blankRow.size()));

    const auto fields = FrameFormat::Fields();
    const auto items = StatusTable::Items();
    for (const FrameFormat::Field& field : fields) {
        if (field.text == &tBeacon::StatusWord) {
            statusFirst_ = field.first - 1;
            statusWidth_ = field.width;
        }
    }
    // Sums the longest each part can be, to check kMaxReport below.
    std::size_t longest = frameLine_.bytes.size() + afterFrameLine_.size();
    rows_.resize(kReportRows);
    for (int i = 0; i < kReportRows; ++i) {
        const ChannelTable::Channel& channel = ChannelTable::kChannels[static_cast<std::size_t>(i)];
        const StatusTable::Item& item = items[static_cast<std::size_t>(i)];
        Row& row = rows_[static_cast<std::size_t>(i)];
        const FrameFormat::Field* field = nullptr;
        for (const FrameFormat::Field& f : fields) {
            // A channel matches by its number member or its text member. If several fields match,
            // the last one wins.
            if ((channel.number && f.number == channel.number) || (channel.text && f.text == channel.text)) {
                field = &f;
            }
        }
        if (!field) throw std::logic_error("ReportWriter: a channel without a frame field");
        row.first = field->first - 1;
        // The status text is the row's end: the part before it is the row of
        // an empty status text.
        ReportRow texts{channel.name.toString(), {}, channel.unit.toString(), item.name.toString(), {}};
        if (channel.text) {
            row.raw = true;
            texts.value = ChannelText(probeFrame, i, decimalSeparator);
            row.rawPart = templateOf(ComposeReportRow(texts));
            longest += row.rawPart.bytes.size();
        } else {
            // Two hex characters give exactly the 256 values the part table covers.
            if (field->width != 2)
                throw std::logic_error("ReportWriter: a number field is not two characters");
            for (int h = 0; h < 256; ++h) {
                tBeacon frame;
                frame.*channel.number = field->calibrate(h);
                texts.value = ChannelText(frame, i, decimalSeparator);
                const QByteArray part = Windows1252::Encode(ComposeReportRow(texts));
                // Make throws if a rendered row is longer than 95 bytes.
                row.part[static_cast<std::size_t>(h)] = TextSlot<96>::Make(part.toStdString());
            }
            // 95 bytes is the most a TextSlot<96> text holds.
            longest += 95;
        }
        // The masks lie in bits 0..13, so a word read as negative ("F012" is
        // -4078) still selects the bits its digits show.
        const auto mask = static_cast<std::uint32_t>(item.mask);
        // Example: mask 0x0300 has countr_zero 8, so the shift is 8 and 0x0300 >> 8 = 3. Mask
        // 0x0180 gives shift 0 and 0x180 > 0xFF, so it throws.
        row.statusShift = 8 * (std::countr_zero(mask) / 8);
        if ((mask >> row.statusShift) > 0xFF)
            throw std::logic_error("ReportWriter: a status item spans two bytes");
        for (std::uint32_t value = 0; value < 256; ++value) {
            char word[16];
            // The byte value is put back in place with every other byte zero. Example: value 0x03
            // with shift 8 gives "0300".
            std::snprintf(word, sizeof word, "%04X", value << row.statusShift);
            const QString text = StatusTexts(QString::fromLatin1(word))[static_cast<std::size_t>(i)];
            row.statusText[value] = TextSlot<32>::Make(Windows1252::Encode(text).toStdString());
        }
        // 31 bytes is the longest status slot text; the line end follows every row.
        longest += 31 + lineEnd_.size();
    }
    // The 96 bytes cover what a whole-slot copy can write past the last text's end.
    if (longest + 96 > kMaxReport)
        throw std::length_error("ReportWriter: a report may be longer than its room");
    // HexValue itself fills the table, so both ways of reading agree.
    for (char16_t a = 0; a < 128; ++a) {
        for (char16_t b = 0; b < 128; ++b) {
            const char16_t pair[2] = {a, b};
            // Only pairs of ASCII characters are tabled, 128 × 128 entries, each cut to a byte.
            pairValue_[a][b] = static_cast<std::uint8_t>(HexValue(QStringView(pair, 2)));
        }
    }
}

char* ReportWriter::AppendReport(char* out, QStringView frameLine) const {
    char bytes[FrameFormat::kLength];
    const QChar* chars = frameLine.data();
    // Reads kLength characters, so `frameLine` must hold at least that many. ASCII characters are
    // taken as they are; others go through Windows-1252, as Encode does character by character.
    for (int i = 0; i < FrameFormat::kLength; ++i) {
        const char16_t c = chars[i].unicode();
        bytes[i] = c < 0x80 ? static_cast<char>(c) : Windows1252::FromChar(chars[i]);
    }
    const auto put = [&bytes](char* at, const Template& text) {
        std::memcpy(at, text.bytes.data(), text.bytes.size());
        // Overwrites the template's placeholders with the line's bytes at their offsets.
        for (const auto& [offset, position] : text.fromLine) at[offset] = bytes[position];
        return at + text.bytes.size();
    };
    out = put(out, frameLine_);
    out = Put(out, afterFrameLine_);
    // The status word is read once; each row then picks its own byte of it.
    const auto word = static_cast<std::uint32_t>(HexValue(frameLine.mid(statusFirst_, statusWidth_)));
    for (const Row& row : rows_) {
        if (row.raw) {
            out = put(out, row.rawPart);
        } else {
            const char16_t a = chars[row.first].unicode();
            const char16_t b = chars[row.first + 1].unicode();
            // A pair with a non-ASCII character falls back to HexValue itself.
            const int value = a < 0x80 && b < 0x80 ? pairValue_[a][b] : HexValue(frameLine.mid(row.first, 2));
            // CopyTo writes the whole slot but advances only by the text's length. The next write
            // covers the surplus bytes.
            out = row.part[static_cast<std::size_t>(value)].CopyTo(out);
        }
        out = row.statusText[(word >> row.statusShift) & 0xFF].CopyTo(out);
        out = Put(out, lineEnd_);
    }
    return out;
}
