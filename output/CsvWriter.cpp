#include "output/CsvWriter.h"

#include "frame/ChannelTable.h"
#include "frame/DoubtfulFields.h"
#include "frame/FrameFormat.h"
#include "frame/HexValue.h"
#include "frame/StatusTexts.h"
#include "output/RowWriter.h"
#include "output/UtcTimeText.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

static_assert(FrameFormat::kLength == 30, "PlainAscii reads 30 characters");

// The 30 units at `chars` as bytes at `ascii`: true when every one is ASCII
// and none needs quotes in a CSV cell (comma, double quote, CR, LF).
bool PlainAscii(const char16_t* chars, char* ascii) {
#if defined(__SSE2__)
    // Units 0..15 and 14..29 in four blocks of 8. Any bit from 0x80 up in any
    // unit means past ASCII; otherwise packing the units into bytes is exact.
    const auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at)); };
    const __m128i a = load(0), b = load(8), c = load(14), d = load(22);
    const __m128i high =
        _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), _mm_set1_epi16(-0x80));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
    const __m128i first = _mm_packus_epi16(a, b);
    const __m128i last = _mm_packus_epi16(c, d);
    const auto quoted = [](__m128i v) {
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
        return _mm_movemask_epi8(hits);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ascii), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ascii + 14), last);
    return (quoted(first) | quoted(last)) == 0;
#else
    bool plain = true;
    for (int i = 0; i < 30; ++i) {
        const char16_t c = chars[i];
        plain = plain && c < 0x80 && c != ',' && c != '"' && c != '\r' && c != '\n';
        ascii[i] = static_cast<char>(c);
    }
    return plain;
#endif
}

}  // namespace

CsvWriter::CsvWriter() {
    const auto fields = FrameFormat::Fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (!fields[f].number) continue;
        if (fields[f].width != 2) {
            plainRows_ = false;
            continue;
        }
        for (int h = 0; h < 256; ++h) {
            char text[32];
            RowWriter writer(text);
            writer.PutNumber(fields[f].calibrate(h));
            numberTexts_[f][h] = TextSlot<32>::Make({text, static_cast<std::size_t>(writer.End() - text)});
        }
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].text == &tBeacon::StatusWord) statusField_ = f;
    }
    // Each channel's column is filled from the frame field that decodes into
    // the channel's record member.
    for (int c = 0; c < ChannelTable::kCount; ++c)
        channelField_[static_cast<std::size_t>(c)] = ChannelTable::Field(c);
    // The status items in runs whose masks lie in one byte of the word. Each
    // run's cells for every value of its byte come from StatusTexts itself,
    // given the four-digit text of a word with just that byte set, so the
    // window and the CSV read the word the same way.
    const auto items = StatusTable::Items();
    for (std::size_t first = 0; first < items.size();) {
        const int shift = 8 * (std::countr_zero(static_cast<std::uint32_t>(items[first].mask)) / 8);
        std::size_t last = first;
        while (last < items.size() && (static_cast<std::uint32_t>(items[last].mask) >> shift) <= 0xFF &&
               (static_cast<std::uint32_t>(items[last].mask) & ((1u << shift) - 1)) == 0) {
            ++last;
        }
        if (last == first) throw std::logic_error("CsvWriter: a status item spans two bytes of the word");
        StatusGroup& group = statusGroups_.emplace_back();
        group.shift = shift;
        for (std::uint32_t value = 0; value < 256; ++value) {
            char word[16];
            std::snprintf(word, sizeof word, "%04X", value << shift);
            const auto texts = StatusTexts(QString::fromLatin1(word));
            char cells[128];
            RowWriter writer(cells);
            for (std::size_t j = first; j < last; ++j) {
                writer.Put(',');
                writer.PutText(texts[j].toStdString());
            }
            group.cells[value] = TextSlot<64>::Make({cells, static_cast<std::size_t>(writer.End() - cells)});
        }
        first = last;
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (f > 0) frameTextSource_.push_back(-1);
        for (int i = 0; i < fields[f].width; ++i) frameTextSource_.push_back(fields[f].first - 1 + i);
    }
    // HexValue itself fills the tables, so both ways of reading agree. A
    // character is a digit where "1" and it read as more than the "1": the
    // reading stops at the first character that is none.
    for (char16_t a = 0; a < 128; ++a) {
        for (char16_t b = 0; b < 128; ++b) {
            const char16_t pair[2] = {a, b};
            pairValue_[a][b] = static_cast<std::int16_t>(HexValue(QStringView(pair, 2)));
        }
        const char16_t oneAndIt[2] = {u'1', a};
        hexDigit_[a] = HexValue(QStringView(oneAndIt, 2)) != 1;
    }
}

std::string CsvWriter::Header() {
    std::string line(kFrameColumn);
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        line += ',';
        line += channel.csvColumn;
    }
    for (const StatusTable::Item& item : StatusTable::Items()) {
        line += ',';
        line += item.csvColumn;
    }
    line += ',';
    line += kFrameTextColumn;
    line += '\n';
    return line;
}

std::string CsvWriter::OriginHeader(bool doubtful) {
    std::string line(kTimeColumn);
    line += ',';
    line += kLineColumn;
    line += ',';
    if (doubtful) {
        line += kDoubtfulColumn;
        line += ',';
    }
    return line + Header();
}

std::string CsvWriter::ArchiveHeader(bool merged, bool doubtful) {
    std::string line;
    for (const std::string_view column : {kTimeColumn, kStationColumn, kSourceColumn, kLineColumn}) {
        line += column;
        line += ',';
    }
    if (doubtful) {
        line += kDoubtfulColumn;
        line += ',';
    }
    if (merged) {
        line += kCopiesColumn;
        line += ',';
        line += kDisputedColumn;
        line += ',';
    }
    return line + Header();
}

namespace {

// `text` as a cell and its comma at the end of `row`.
void AppendTextCell(std::string& row, QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    const std::size_t at = row.size();
    // Every character doubled at worst, the quotes and the comma.
    row.resize(at + 2 * static_cast<std::size_t>(utf8.size()) + 3);
    RowWriter writer(row.data() + at);
    writer.PutText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    writer.Put(',');
    row.resize(static_cast<std::size_t>(writer.End() - row.data()));
}

void AppendNumberCell(std::string& row, std::uint64_t number) {
    char text[32];
    RowWriter writer(text);
    writer.PutNumber(number);
    writer.Put(',');
    row.append(text, writer.End());
}

}  // namespace

void CsvWriter::AppendArchiveCells(std::string& row, const FrameRecord& frame, bool merged, bool doubtful) {
    char time[kMaxUtcTimeText];
    row.append(time, UtcTimeText(frame.origin.time, time));
    row += ',';
    AppendTextCell(row, frame.station);
    AppendTextCell(row, frame.source);
    AppendNumberCell(row, static_cast<std::uint64_t>(frame.origin.line));
    if (doubtful) {
        char cell[kMaxDoubtful];
        row.append(cell, AppendDoubtful(cell, frame.confidence));
    }
    if (merged) {
        AppendNumberCell(row, static_cast<std::uint64_t>(frame.copies));
        AppendTextCell(row, frame.disputedFields);
    }
}

char* CsvWriter::AppendOrigin(char* out, const FrameOrigin& origin) {
    out += UtcTimeText(origin.time, out);
    RowWriter row(out);
    row.Put(',');
    row.PutNumber(static_cast<std::uint64_t>(origin.line));
    row.Put(',');
    return row.End();
}

char* CsvWriter::AppendDoubtful(char* out, std::span<const float> confidence) {
    static_assert(DoubtfulFields::kMaxText + 1 <= kMaxDoubtful);
    // Field numbers and blanks: nothing to quote.
    out = DoubtfulFields::WriteText(DoubtfulFields::Mask(confidence), out);
    *out++ = ',';
    return out;
}

void CsvWriter::Split(QStringView frameLine, Groups& groups) const {
    const auto fields = FrameFormat::Fields();
    bool ascii = true;
    for (qsizetype i = 0; i < frameLine.size(); ++i) {
        const char16_t c = frameLine[i].unicode();
        ascii = ascii && c < 0x80;
        groups.ascii[i] = static_cast<char>(c);
    }
    for (std::size_t f = 0; f < kGroups; ++f) {
        const int first = fields[f].first - 1;
        const int width = fields[f].width;
        if (ascii) {
            groups.text[f] = std::string_view(groups.ascii + first, static_cast<std::size_t>(width));
            groups.value[f] = width == 2 ? pairValue_[groups.ascii[first]][groups.ascii[first + 1]]
                                         : HexValue(frameLine.mid(first, width));
        } else {
            const QStringView chars = frameLine.mid(first, width);
            groups.storage[f] = chars.toUtf8().toStdString();
            groups.text[f] = groups.storage[f];
            groups.value[f] = HexValue(chars);
        }
    }
}

char* CsvWriter::PutStatus(char* out, std::int32_t word) const {
    // The masks lie in bits 0..13, so a word read as negative ("F012" is
    // -4078) still selects the bits its digits show.
    for (const StatusGroup& group : statusGroups_) {
        out = group.cells[(static_cast<std::uint32_t>(word) >> group.shift) & 0xFF].CopyTo(out);
    }
    return out;
}

std::int32_t CsvWriter::StatusWord(const char* chars, QStringView field) const {
    // Four digits read as two pairs: a 16-bit word, negative from 8000 on as
    // HexValue reads four digits. Anything else (a letter past F, "0X",
    // "&H") goes to HexValue itself.
    if (field.size() == 4 && hexDigit_[chars[0]] && hexDigit_[chars[1]] && hexDigit_[chars[2]] &&
        hexDigit_[chars[3]]) {
        const auto high = static_cast<unsigned>(pairValue_[chars[0]][chars[1]]);
        const auto low = static_cast<unsigned>(pairValue_[chars[2]][chars[3]]);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8 | low));
    }
    return HexValue(field);
}

char* CsvWriter::AppendRow(char* out, std::uint64_t frameNumber, QStringView frameLine) {
    char ascii[32];
    const bool plain =
        plainRows_ && frameLine.size() == FrameFormat::kLength && PlainAscii(frameLine.utf16(), ascii);
    return plain ? AppendPlainRow(out, frameNumber, frameLine, ascii)
                 : AppendGeneralRow(out, frameNumber, frameLine);
}

char* CsvWriter::AppendPlainRow(char* out, std::uint64_t frameNumber, QStringView frameLine,
                                const char* ascii) const {
    const auto fields = FrameFormat::Fields();
    out = std::to_chars(out, out + 32, frameNumber).ptr;
    for (const std::size_t f : channelField_) {
        const FrameFormat::Field& field = fields[f];
        const char* chars = ascii + field.first - 1;
        *out++ = ',';
        if (field.text) {
            for (int i = 0; i < field.width; ++i) *out++ = chars[i];
        } else {
            out = numberTexts_[f][static_cast<std::size_t>(pairValue_[chars[0]][chars[1]])].CopyTo(out);
        }
    }
    const FrameFormat::Field& status = fields[statusField_];
    out = PutStatus(out, StatusWord(ascii + status.first - 1, frameLine.mid(status.first - 1, status.width)));
    *out++ = ',';
    for (const int i : frameTextSource_) *out++ = i < 0 ? ' ' : ascii[i];
    *out++ = '\n';
    return out;
}

char* CsvWriter::AppendGeneralRow(char* out, std::uint64_t frameNumber, QStringView frameLine) {
    Split(frameLine, groups_);
    RowWriter row(out);
    row.PutNumber(frameNumber);
    const auto fields = FrameFormat::Fields();
    for (const std::size_t f : channelField_) {
        const FrameFormat::Field& field = fields[f];
        row.Put(',');
        if (field.text) row.PutText(groups_.text[f]);
        else if (field.width == 2) {
            const TextSlot<32>& text = numberTexts_[f][static_cast<std::size_t>(groups_.value[f])];
            row.Put(text.View());
        } else row.PutNumber(field.calibrate(groups_.value[f]));
    }
    out = PutStatus(row.End(), groups_.value[statusField_]);
    row = RowWriter(out);
    // The frame text: the groups joined by single blanks.
    bool quote = false;
    for (const std::string_view group : groups_.text) quote = quote || RowWriter::NeedsQuotes(group);
    row.Put(quote ? std::string_view(",\"") : std::string_view(","));
    for (std::size_t f = 0; f < kGroups; ++f) {
        if (f > 0) row.Put(' ');
        row.PutEscaped(groups_.text[f]);
    }
    row.Put(quote ? std::string_view("\"\n") : std::string_view("\n"));
    return row.End();
}
