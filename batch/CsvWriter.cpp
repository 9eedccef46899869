/*
 * Turns frame lines into CSV rows. The constructor precomputes tables (calibrated text for every
 * value of each two-character numeric field, the field that feeds each channel column, the mask of
 * known status bits, and the hex value of every ASCII character pair) so that AppendRow does
 * mostly lookups. AppendRow splits the line into its groups with Split, then writes the frame
 * number, a cell per channel, the status cells (built once per masked status word by StatusCells)
 * and the frame text, quoted when any group needs it. StatusCells reads groups_, so it relies on
 * Split having just filled it for the same row; Header gives the columns in the same order.
 */
#include "batch/CsvWriter.h"

#include "decoding/FrameFormat.h"
#include "decoding/HexValue.h"
#include "presentation/ChannelTable.h"
#include "presentation/StatusTexts.h"

#include <charconv>

CsvWriter::CsvWriter() {
    const auto fields = FrameFormat::Fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        // Only numeric two-character fields get a table: 256 calibrated texts, indexed by the
        // value.
        if (!fields[f].number || fields[f].width != 2) continue;
        for (int h = 0; h < 256; ++h) {
            RowBuffer text;
            text.PutNumber(fields[f].calibrate(h));
            numberTexts_[f][h] = text.View();
        }
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
        // If several fields used StatusWord, the last would win.
        if (fields[f].text == &tBeacon::StatusWord) statusField_ = f;
    }
    // Each channel's column is filled from the frame field that decodes into
    // the channel's record member.
    for (std::size_t c = 0; c < ChannelTable::kChannels.size(); ++c) {
        const ChannelTable::Channel& channel = ChannelTable::kChannels[c];
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // A channel is matched by its number member or its text member; where several fields
            // match, the last one is kept.
            if ((channel.number && fields[f].number == channel.number) ||
                (channel.text && fields[f].text == channel.text)) {
                channelField_[c] = f;
            }
        }
    }
    for (const StatusTable::Item& item : StatusTable::Items()) statusBits_ |= item.mask;
    // One cache slot per masked word: masks 0x01 and 0x04 give statusBits_ 0x05 and six slots.
    statusCells_.resize(static_cast<std::size_t>(statusBits_) + 1);
    // HexValue itself fills the table, so both ways of reading agree.
    for (char16_t a = 0; a < 128; ++a) {
        for (char16_t b = 0; b < 128; ++b) {
            const char16_t pair[2] = {a, b};
            pairValue_[a][b] = static_cast<std::int16_t>(HexValue(QStringView(pair, 2)));
        }
    }
}

std::string CsvWriter::Header() {
    // Columns in AppendRow's order: frame, the channels, the status items, then the frame text.
    std::string line = "frame";
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        line += ',';
        line += channel.csvColumn;
    }
    for (const StatusTable::Item& item : StatusTable::Items()) {
        line += ',';
        line += item.csvColumn;
    }
    line += ",frame_text\n";
    return line;
}

void CsvWriter::Split(QStringView frameLine, Groups& groups) const {
    const auto fields = FrameFormat::Fields();
    bool ascii = true;
    for (qsizetype i = 0; i < frameLine.size(); ++i) {
        const char16_t c = frameLine[i].unicode();
        // ascii stays true only while every code unit is below 0x80; the truncated char copies are
        // read only in that case.
        ascii = ascii && c < 0x80;
        groups.ascii[i] = static_cast<char>(c);
    }
    for (std::size_t f = 0; f < kGroups; ++f) {
        // The fields' first positions count from 1.
        const int first = fields[f].first - 1;
        const int width = fields[f].width;
        if (ascii) {
            // The view points into groups.ascii, so it lasts only until that Groups is split
            // again.
            groups.text[f] = std::string_view(groups.ascii + first, static_cast<std::size_t>(width));
            groups.value[f] = width == 2 ? pairValue_[groups.ascii[first]][groups.ascii[first + 1]]
                                         : HexValue(frameLine.mid(first, width));
        } else {
            // Non-ASCII path: the group is copied as UTF-8 into storage so the text view has bytes
            // to point at.
            const QStringView chars = frameLine.mid(first, width);
            groups.storage[f] = chars.toUtf8().toStdString();
            groups.text[f] = groups.storage[f];
            groups.value[f] = HexValue(chars);
        }
    }
}

const std::string& CsvWriter::StatusCells(std::int32_t word) {
    // Words that differ only in bits no status item uses share one cache slot.
    std::string& cells = statusCells_[static_cast<std::size_t>(word & statusBits_)];
    // An empty slot is built from the status group of the current row; each text gets a leading
    // comma, so the cells follow the last channel cell directly.
    if (cells.empty()) {
        const std::string_view raw = groups_.text[statusField_];
        RowBuffer texts;
        for (const QString& text : StatusTexts(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())))) {
            texts.Put(',');
            texts.PutText(text.toStdString());
        }
        cells = texts.View();
    }
    return cells;
}

void CsvWriter::AppendRow(std::string& out, std::uint64_t frameNumber, QStringView frameLine) {
    Split(frameLine, groups_);
    row_.Clear();
    row_.PutNumber(frameNumber);
    const auto fields = FrameFormat::Fields();
    for (const std::size_t f : channelField_) {
        const FrameFormat::Field& field = fields[f];
        row_.Put(',');
        // Text fields are copied as they stand, two-character numbers come from the table, and
        // wider numbers are calibrated per row.
        if (field.text) row_.PutText(groups_.text[f]);
        else if (field.width == 2) row_.Put(numberTexts_[f][static_cast<std::size_t>(groups_.value[f])]);
        else row_.PutNumber(field.calibrate(groups_.value[f]));
    }
    row_.Put(StatusCells(groups_.value[statusField_]));
    // The frame text: the groups joined by single blanks.
    bool quote = false;
    // Quoting is decided for the whole joined text: one group that needs quotes wraps all of it,
    // while each group is still escaped on its own.
    for (const std::string_view group : groups_.text) quote = quote || RowBuffer::NeedsQuotes(group);
    row_.Put(quote ? std::string_view(",\"") : std::string_view(","));
    for (std::size_t f = 0; f < kGroups; ++f) {
        if (f > 0) row_.Put(' ');
        row_.PutEscaped(groups_.text[f]);
    }
    row_.Put(quote ? std::string_view("\"\n") : std::string_view("\n"));
    out.append(row_.View());
}
