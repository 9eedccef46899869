#pragma once

#include <cstddef>
#include <vector>

// Brings audio at any sample rate the decoder takes (6.1 to 384 kHz) down to a
// work rate of 8 to 16 kHz, where everything up to 3 kHz (the band the beacon's
// tone is looked for in) is kept and nothing above folds back onto it: a
// windowed-sinc low-pass computed only at the samples kept. Audio below 8 kHz
// is taken as it is. Working at the low rate is what keeps the decoder fast
// whatever the sound card gives.
class Decimator {
public:
    explicit Decimator(int sampleRate);

    int Factor() const { return factor_; }
    double OutputRate() const { return outputRate_; }
    // The input sample (fractional) that work-rate sample `index` stands for:
    // the middle of its filter window.
    double InputPosition(double index) const {
        const double delay = taps_.empty() ? 0 : (static_cast<double>(taps_.size()) - 1) / 2;
        return (index + 1) * factor_ - 1 - delay;
    }

    // Appends the work-rate samples for count input samples to out.
    void Push(const float* samples, std::size_t count, std::vector<float>& out);

private:
    int factor_;
    double outputRate_;
    std::vector<float> taps_;
    std::vector<float> history_;  // twice the taps, so a window is contiguous
    std::size_t position_ = 0;
    int phase_ = 0;
};
