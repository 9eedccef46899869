/*
 * Turns per-character confidence into a bit mask of doubtful frame fields, then reads that mask
 * back as text, per channel, or for the status word. Fields are matched through FrameFormat's
 * member pointers and the channel table.
 */
#include "frame/DoubtfulFields.h"

#include "frame/ChannelTable.h"
#include "frame/FrameFormat.h"

#include <charconv>

namespace DoubtfulFields {

unsigned Mask(std::span<const float> confidence) {
    // Any other length, an empty span included, gives a mask with no field in doubt.
    if (confidence.size() != static_cast<std::size_t>(FrameFormat::kLength)) return 0;
    unsigned mask = 0;
    const std::span<const FrameFormat::Field> fields = FrameFormat::Fields();
    // Field 0 is the marker: a marker read wrong is no frame at all.
    for (std::size_t n = 1; n < fields.size(); ++n) {
        const FrameFormat::Field& field = fields[n];
        // first is 1-based, so field 1 at {5, 2} checks confidence[4] and confidence[5].
        for (int i = field.first - 1; i < field.first - 1 + field.width; ++i)
            if (confidence[static_cast<std::size_t>(i)] < kDoubtBelow) mask |= 1u << n;
    }
    return mask;
}

QString Text(unsigned mask) {
    char text[kMaxText];
    return QString::fromLatin1(text, WriteText(mask, text) - text);
}

char* WriteText(unsigned mask, char* out) {
    const char* start = out;
    // Only the eleven fields have a bit: a mask is Mask's.
    for (std::size_t n = 1; n < FrameFormat::Fields().size(); ++n) {
        if (!(mask & (1u << n))) continue;
        if (out != start) *out++ = ' ';
        // Two bytes hold any field number from 1 to 11.
        out = std::to_chars(out, out + 2, n).ptr;
    }
    return out;
}

bool OfChannel(unsigned mask, int channel) {
    if (channel < 0 || channel >= ChannelTable::kCount) return false;
    // Channel 6 (Status) comes from field 7, so it tests bit 1 << 7.
    return (mask >> ChannelTable::Field(channel)) & 1u;
}

bool OfStatus(unsigned mask) {
    const std::span<const FrameFormat::Field> fields = FrameFormat::Fields();
    for (std::size_t n = 1; n < fields.size(); ++n)
        if (fields[n].text == &tBeacon::StatusWord) return (mask >> n) & 1u;
    return false;
}

}  // namespace DoubtfulFields
