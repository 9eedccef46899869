#include "audio/KeyingDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kBlockRate = 500;
constexpr double kReferenceOffsetHz = 250;
// The first twin lies toward the middle of the band the tone is looked for
// in, the second on the other side, or twice as far toward the middle where
// the other side would leave the band.
constexpr double kLowestReferenceHz = 250;
constexpr double kHighestReferenceHz = 3050;
// The frequency-locked loop: the share of each key-down reading taken, and
// the most it may correct.
constexpr double kLoopGain = 0.004;
constexpr double kLargestCorrectionHz = 25;

}  // namespace

void KeyingDetector::Channel::Tune(double hz, double workRate) {
    step = std::polar(1.0, -2 * std::numbers::pi * hz / workRate);
}

KeyingDetector::KeyingDetector(double workRate)
    : workRate_(workRate), factor_(std::max(1, static_cast<int>(std::lround(workRate / kBlockRate)))),
      filter_(OutputRate(), kLongestAverageSeconds) {}

void KeyingDetector::Retune() {
    const double hz = toneHz_ + correctionHz_;
    main_.Tune(hz, workRate_);
    const double inward = hz > 1500 ? -kReferenceOffsetHz : kReferenceOffsetHz;
    references_[0].Tune(hz + inward, workRate_);
    const double outward = hz - inward;
    references_[1].Tune(outward >= kLowestReferenceHz && outward <= kHighestReferenceHz ? outward
                                                                                        : hz + 2 * inward,
                        workRate_);
}

bool KeyingDetector::Push(const float* samples, std::size_t count, double toneHz, Output& output,
                          std::size_t& taken) {
    if (toneHz != toneHz_) {
        toneHz_ = toneHz;
        Retune();
    }
    for (taken = 0; taken < count;) {
        const double x = samples[taken++];
        main_.block += x * main_.rotation;
        for (Channel& channel : references_) channel.block += x * channel.rotation;
        main_.rotation *= main_.step;
        for (Channel& channel : references_) channel.rotation *= channel.step;
        ++samples_;
        if (++inBlock_ == factor_) {
            output = Emit();
            return true;
        }
    }
    return false;
}

void KeyingDetector::Skip(std::size_t count) {
    samples_ += static_cast<long long>(count);
    inBlock_ = 0;
    for (Channel* channel : {&main_, &references_[0], &references_[1]}) channel->block = {};
}

KeyingDetector::Output KeyingDetector::Emit() {
    inBlock_ = 0;
    Output output;
    output.mixedHz = toneHz_ + correctionHz_;
    output.early = early_;
    output.main = std::complex<float>(main_.block / static_cast<double>(factor_));
    for (std::size_t i = 0; i < references_.size(); ++i)
        output.references[i] = std::complex<float>(references_[i].block / static_cast<double>(factor_));
    for (Channel* channel : {&main_, &references_[0], &references_[1]}) {
        channel->block = {};
        // Keep the oscillator on the unit circle against rounding.
        channel->rotation /= std::abs(channel->rotation);
    }
    output.level = filter_.Push(output.main, output.references);
    const bool keyDown =
        output.level.amplitude > EnvelopeFilter::Threshold(output.level.signal, output.level.noise);
    if (keyDown && keyDown_) {
        // Two averages a block apart turn by the error over one block.
        const double turn = std::arg(filter_.Sum() * std::conj(previousSum_));
        const double errorHz = turn * OutputRate() / (2 * std::numbers::pi);
        correctionHz_ =
            std::clamp(correctionHz_ + kLoopGain * errorHz, -kLargestCorrectionHz, kLargestCorrectionHz);
        Retune();
    }
    keyDown_ = keyDown;
    previousSum_ = filter_.Sum();
    // The block's middle, then back by half the average's length.
    output.blockPosition = static_cast<double>(samples_ - factor_) + (factor_ - 1) / 2.0;
    output.position = output.blockPosition - (static_cast<double>(filter_.Length()) - 1) / 2 * factor_;
    return output;
}
