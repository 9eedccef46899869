#pragma once

#include "frame/FrameFormat.h"

#include <initializer_list>
#include <vector>

// Confidence for a frame line as the audio decoder gives it (one value per
// character of the 30), for the tests of what the outputs and the window make
// of the fields in doubt.
namespace DoubtConfidence {

inline constexpr float kSure = 0.9f;
inline constexpr float kDoubt = 0.2f;

// Sure of every character but the last of each field in `fields` (1 to 11,
// in the order of FrameFormat::Fields() after the marker), which is in doubt.
inline std::vector<float> Doubting(std::initializer_list<int> fields) {
    std::vector<float> confidence(FrameFormat::kLength, kSure);
    for (const int n : fields) {
        const FrameFormat::Field& field = FrameFormat::Fields()[static_cast<std::size_t>(n)];
        confidence[static_cast<std::size_t>(field.first - 1 + field.width - 1)] = kDoubt;
    }
    return confidence;
}

}  // namespace DoubtConfidence
