#include "audio/Decimator.h"

#include <cmath>
#include <numbers>

namespace {

// The highest tone the decoder looks for; the filter keeps it untouched.
constexpr double kTopHz = 3000;
// The lowest work rate: from 8 kHz up the band to 3 kHz has room for the
// filter's slope.
constexpr double kLowestWorkRate = 8000;

}  // namespace

Decimator::Decimator(int sampleRate)
    : factor_(std::max(1, static_cast<int>(sampleRate / kLowestWorkRate))),
      outputRate_(static_cast<double>(sampleRate) / factor_) {
    if (factor_ == 1) return;
    // Pass to 3 kHz, stop from (work rate - 3 kHz) up: what lies there would
    // fold onto the band. A Blackman window needs about 5.5 / width taps.
    const double transition = (outputRate_ - 2 * kTopHz) / sampleRate;
    const double cutoff = outputRate_ / 2 / sampleRate;
    int count = static_cast<int>(std::ceil(5.5 / transition)) | 1;
    taps_.resize(count);
    const double middle = (count - 1) / 2.0;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double x = i - middle;
        const double sinc =
            x == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
        const double w = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * i / (count - 1)) +
                         0.08 * std::cos(4 * std::numbers::pi * i / (count - 1));
        taps_[i] = static_cast<float>(sinc * w);
        sum += sinc * w;
    }
    for (float& tap : taps_) tap = static_cast<float>(tap / sum);
    history_.assign(2 * taps_.size(), 0.0f);
}

void Decimator::Push(const float* samples, std::size_t count, std::vector<float>& out) {
    if (factor_ == 1) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    const std::size_t length = taps_.size();
    for (std::size_t n = 0; n < count; ++n) {
        history_[position_] = samples[n];
        history_[position_ + length] = samples[n];
        position_ = position_ + 1 == length ? 0 : position_ + 1;
        if (++phase_ < factor_) continue;
        phase_ = 0;
        // The window oldest first starts at position_; four partial sums let
        // the processor overlap the multiplications.
        const float* window = &history_[position_];
        const float* taps = taps_.data();
        float a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        std::size_t i = 0;
        for (; i + 4 <= length; i += 4) {
            a0 += window[i] * taps[i];
            a1 += window[i + 1] * taps[i + 1];
            a2 += window[i + 2] * taps[i + 2];
            a3 += window[i + 3] * taps[i + 3];
        }
        for (; i < length; ++i) a0 += window[i] * taps[i];
        out.push_back((a0 + a1) + (a2 + a3));
    }
}
