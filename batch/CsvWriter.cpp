#include "batch/CsvWriter.h"

#include "decoding/FrameFormat.h"
#include "decoding/HexValue.h"
#include "presentation/StatusTexts.h"

#include <charconv>

namespace {

// Column names of the frame's fields, in frame order after the marker.
constexpr const char* kFieldColumns[] = {
    "s_meter_v",   "battery_v",     "battery_ma", "bus33_v",    "solar_v",     "uplink_command",
    "status_word", "sun_threshold", "sun_status", "temp_eps_c", "temp_comm_c",
};

// Column names of the status items, in item order.
constexpr const char* kStatusColumns[] = {
    "fm_transmitter_power", "protocol",    "operation_mode", "memory_status",
    "packet_interval",      "sensor_flag", "antenna_flag",   "paddle_flag",
    "sun_sensor_power",     "sun_sensor_mode", "sun_sensor_threshold",
};

bool NeedsQuotes(std::string_view text) {
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        out.append(text.substr(0, quote + 1));
        out += '"';
        text.remove_prefix(quote + 1);
    }
    out.append(text);
}

} // namespace

CsvWriter::CsvWriter() {
    const auto fields = FrameFormat::Fields();
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (!fields[f].number || fields[f].width != 2) continue;
        for (int h = 0; h < 256; ++h) AppendNumber(numberTexts_[f][h], fields[f].calibrate(h));
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].text == &tBeacon::StatusWord) statusField_ = f;
    }
    for (const StatusTable::Item& item : StatusTable::Items()) statusBits_ |= item.mask;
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
    static_assert(std::size(kFieldColumns) == kGroups - 1, "one column per field after the marker");
    static_assert(std::size(kStatusColumns) == StatusTable::kCount, "one column per status item");
    std::string line = "frame";
    for (const char* name : kFieldColumns) {
        line += ',';
        line += name;
    }
    for (const char* name : kStatusColumns) {
        line += ',';
        line += name;
    }
    line += ",frame_text\n";
    return line;
}

void CsvWriter::AppendNumber(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void CsvWriter::AppendText(std::string& out, std::string_view utf8) {
    if (!NeedsQuotes(utf8)) {
        out.append(utf8);
        return;
    }
    out += '"';
    AppendEscaped(out, utf8);
    out += '"';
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

void CsvWriter::AppendRow(std::string& out, std::uint64_t frameNumber, QStringView frameLine) {
    Split(frameLine, groups_);
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, frameNumber).ptr);
    const auto fields = FrameFormat::Fields();
    for (std::size_t f = 1; f < kGroups; ++f) {
        const FrameFormat::Field& field = fields[f];
        out += ',';
        if (field.text) {
            AppendText(out, groups_.text[f]);
        } else if (field.width == 2) {
            out += numberTexts_[f][static_cast<std::size_t>(groups_.value[f])];
        } else {
            AppendNumber(out, field.calibrate(groups_.value[f]));
        }
    }
    const auto pattern = static_cast<std::size_t>(groups_.value[statusField_] & statusBits_);
    std::string& cells = statusCells_[pattern];
    if (cells.empty()) {
        const QString word = QString::fromUtf8(groups_.text[statusField_].data(),
                                               static_cast<qsizetype>(groups_.text[statusField_].size()));
        for (const QString& text : StatusTexts(word)) {
            cells += ',';
            AppendText(cells, text.toStdString());
        }
    }
    out += cells;
    // The frame text: the groups joined by single blanks.
    bool quoteFrameText = false;
    std::size_t length = kGroups;  // the comma, the blanks and the line end
    for (const std::string_view group : groups_.text) {
        quoteFrameText = quoteFrameText || NeedsQuotes(group);
        length += group.size();
    }
    if (quoteFrameText) {
        out += ",\"";
        for (std::size_t f = 0; f < kGroups; ++f) {
            if (f > 0) out += ' ';
            AppendEscaped(out, groups_.text[f]);
        }
        out += "\"\n";
        return;
    }
    // Nothing to escape: one write into the row instead of two dozen appends.
    const std::size_t at = out.size();
    out.resize(at + length + 1);
    char* write = out.data() + at;
    *write++ = ',';
    for (std::size_t f = 0; f < kGroups; ++f) {
        if (f > 0) *write++ = ' ';
        write = std::copy(groups_.text[f].begin(), groups_.text[f].end(), write);
    }
    *write = '\n';
}
