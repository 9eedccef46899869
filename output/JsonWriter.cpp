#include "output/JsonWriter.h"

#include "frame/ChannelTable.h"
#include "frame/FrameFormat.h"
#include "frame/StatusTexts.h"
#include "output/CsvWriter.h"
#include "output/RowWriter.h"
#include "output/UtcTimeText.h"

#include <QByteArray>
#include <QString>
#include <cstring>
#include <string_view>

namespace {

constexpr char kHex[] = "0123456789abcdef";

// A JSON string: quotes around, a quote, a backslash and every control
// character below U+0020 escaped; everything else as UTF-8.
char* PutString(char* out, std::string_view utf8) {
    *out++ = '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            *out++ = '\\';
            *out++ = static_cast<char>(c);
        } else if (c < 0x20) {
            *out++ = '\\';
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0xF];
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    *out++ = '"';
    return out;
}

char* PutString(char* out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return PutString(out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// ,"name": (the first member without the comma)
char* PutName(char* out, std::string_view name, bool first = false) {
    if (!first) *out++ = ',';
    out = PutString(out, name);
    *out++ = ':';
    return out;
}

}  // namespace

char* JsonWriter::AppendObject(char* out, std::uint64_t frameNumber, QStringView frameLine, qint64 line,
                               const QDateTime& time) {
    const tBeacon beacon = FrameFormat::Decode(frameLine);
    *out++ = '{';
    out = PutName(out, CsvWriter::kTimeColumn, true);
    char timeText[kMaxUtcTimeText];
    const std::size_t timeSize = UtcTimeText(time, timeText);
    if (timeSize > 0) {
        out = PutString(out, std::string_view(timeText, timeSize));
    } else {
        std::memcpy(out, "null", 4);
        out += 4;
    }
    RowWriter row(PutName(out, CsvWriter::kLineColumn));
    row.PutNumber(static_cast<std::uint64_t>(line));
    out = PutName(row.End(), CsvWriter::kFrameColumn);
    row = RowWriter(out);
    row.PutNumber(frameNumber);
    out = row.End();
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        out = PutName(out, channel.csvColumn);
        if (channel.text) {
            out = PutString(out, beacon.*channel.text);
        } else {
            row = RowWriter(out);
            row.PutNumber(beacon.*channel.number);
            out = row.End();
        }
    }
    const auto texts = StatusTexts(beacon.StatusWord);
    const auto items = StatusTable::Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        out = PutName(out, items[i].csvColumn);
        out = PutString(out, texts[i]);
    }
    out = PutName(out, CsvWriter::kFrameTextColumn);
    out = PutString(out, beacon.FrameText);
    *out++ = '}';
    *out++ = '\n';
    return out;
}
