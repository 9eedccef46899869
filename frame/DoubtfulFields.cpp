#include "frame/DoubtfulFields.h"

#include "frame/FrameFormat.h"

namespace DoubtfulFields {

unsigned Mask(std::span<const float> confidence) {
    if (confidence.size() != static_cast<std::size_t>(FrameFormat::kLength)) return 0;
    unsigned mask = 0;
    const std::span<const FrameFormat::Field> fields = FrameFormat::Fields();
    // Field 0 is the marker: a marker read wrong is no frame at all.
    for (std::size_t n = 1; n < fields.size(); ++n) {
        const FrameFormat::Field& field = fields[n];
        for (int i = field.first - 1; i < field.first - 1 + field.width; ++i)
            if (confidence[static_cast<std::size_t>(i)] < kDoubtBelow) mask |= 1u << n;
    }
    return mask;
}

QString Text(unsigned mask) {
    QString text;
    for (int n = 1; n < 32; ++n) {
        if (!(mask & (1u << n))) continue;
        if (!text.isEmpty()) text += u' ';
        text += QString::number(n);
    }
    return text;
}

}  // namespace DoubtfulFields
