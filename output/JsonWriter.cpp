/*
 * Writes one frame as a JSON object on one line, with CsvWriter's column names as member names.
 * AppendObject and AppendArchiveObject write the members before "frame", then PutFrame decodes the
 * frame line into a tBeacon, adds frame, the channels, the status texts and frame_text, and closes
 * the object with a newline. Every helper writes at a raw pointer and returns the end, so the
 * caller must give room for the whole object.
 */
#include "output/JsonWriter.h"

#include "frame/ChannelTable.h"
#include "frame/DoubtfulFields.h"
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
    // Converted to UTF-8 first so QString texts are escaped by the same byte loop.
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

// "time_utc": the time as a string, or null where unknown; the object's first
// member.
char* PutTime(char* out, const QDateTime& time) {
    out = PutName(out, CsvWriter::kTimeColumn, true);
    char timeText[kMaxUtcTimeText];
    const std::size_t timeSize = UtcTimeText(time, timeText);
    // UtcTimeText gives no characters where the time is unknown; that becomes a bare null rather
    // than an empty string.
    if (timeSize > 0) return PutString(out, std::string_view(timeText, timeSize));
    std::memcpy(out, "null", 4);
    return out + 4;
}

char* PutNumber(char* out, std::string_view name, std::uint64_t number) {
    RowWriter row(PutName(out, name));
    row.PutNumber(number);
    return row.End();
}

char* PutText(char* out, std::string_view name, const QByteArray& utf8) {
    return PutString(PutName(out, name),
                     std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// "doubtful_fields": the fields of `mask` as a string ("3 7", "" for none).
char* PutDoubtful(char* out, unsigned mask) {
    char text[DoubtfulFields::kMaxText];
    // The text's length is the end WriteText returns minus the buffer start.
    return PutString(
        PutName(out, CsvWriter::kDoubtfulColumn),
        std::string_view(text, static_cast<std::size_t>(DoubtfulFields::WriteText(mask, text) - text)));
}

// The members from "frame" on and the object's end.
char* PutFrame(char* out, std::uint64_t frameNumber, QStringView frameLine) {
    // Decoded once; every member from "frame" on reads from this beacon.
    const tBeacon beacon = FrameFormat::Decode(frameLine);
    out = PutNumber(out, CsvWriter::kFrameColumn, frameNumber);
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        out = PutName(out, channel.csvColumn);
        // A channel names either a text member or a number member of tBeacon; texts go out as
        // quoted strings, numbers bare.
        if (channel.text) {
            out = PutString(out, beacon.*channel.text);
        } else {
            RowWriter row(out);
            row.PutNumber(beacon.*channel.number);
            out = row.End();
        }
    }
    // The status texts the window shows, in the status table's item order, paired by index with
    // the items' column names.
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

}  // namespace

// Member order: time_utc, line, doubtful_fields only where a mask is given, then the members from
// frame on.
char* JsonWriter::AppendObject(char* out, std::uint64_t frameNumber, QStringView frameLine, qint64 line,
                               const QDateTime& time, std::optional<unsigned> doubtful) {
    *out++ = '{';
    out = PutTime(out, time);
    out = PutNumber(out, CsvWriter::kLineColumn, static_cast<std::uint64_t>(line));
    if (doubtful) out = PutDoubtful(out, *doubtful);
    return PutFrame(out, frameNumber, frameLine);
}

// Grows `out` to a bound first, writes through a raw pointer, then trims it to what was written,
// so station and source of any length fit.
void JsonWriter::AppendArchiveObject(std::string& out, const FrameRecord& frame, bool merged, bool doubtful) {
    const QByteArray station = frame.station.toUtf8();
    const QByteArray source = frame.source.toUtf8();
    const QByteArray disputed = merged ? frame.disputedFields.toUtf8() : QByteArray();
    // A byte is at most six as an escape; the names and numbers of the members
    // before "frame" take far less than 256 bytes.
    const std::size_t at = out.size();
    // E.g. a 10-byte station, a 20-byte source and, merged, 5 disputed bytes add kMaxObject + 256
    // + 210 bytes.
    out.resize(at + kMaxObject + 256 +
               6 * static_cast<std::size_t>(station.size() + source.size() + disputed.size()));
    // The pointer is taken after the resize, which may move the buffer.
    char* end = out.data() + at;
    *end++ = '{';
    end = PutTime(end, frame.origin.time);
    end = PutText(end, CsvWriter::kStationColumn, station);
    end = PutText(end, CsvWriter::kSourceColumn, source);
    end = PutNumber(end, CsvWriter::kLineColumn, static_cast<std::uint64_t>(frame.origin.line));
    // Here the mask is made from the frame's confidence; AppendObject is handed it ready.
    if (doubtful) end = PutDoubtful(end, DoubtfulFields::Mask(frame.confidence));
    if (merged) {
        end = PutNumber(end, CsvWriter::kCopiesColumn, static_cast<std::uint64_t>(frame.copies));
        end = PutText(end, CsvWriter::kDisputedColumn, disputed);
    }
    end = PutFrame(end, static_cast<std::uint64_t>(frame.origin.number), frame.text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}
