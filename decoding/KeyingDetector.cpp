#include "decoding/KeyingDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kBlockRate = 500;
constexpr double kLongestAverageSeconds = 0.12;
constexpr double kReferenceOffsetHz = 250;
// The frequency-locked loop: the share of each key-down reading taken, and
// the most it may correct.
constexpr double kLoopGain = 0.004;
constexpr double kLargestCorrectionHz = 25;
constexpr double kNoiseSeconds = 1.0;
// The envelope of noise alone (Rayleigh) passes its mean this many times
// over only a few times in a hundred; the threshold never drops below it, so
// that silence reads as silence before any signal has set the level.
constexpr double kLowestThresholdOverNoise = 2.6;
// Where the envelope counts as signal for the signal level: above the noise
// by this much for this share of the filter's length.
constexpr double kSignalOverNoise = 2.5;
constexpr double kShortestRun = 0.0;
// Each new peak moves the signal level this share of the way.
constexpr double kSignalWeight = 0.3;

}  // namespace

float KeyingDetector::Threshold(float signal, float noise) {
    // Halfway between the levels while the signal is weak; with a strong
    // signal, the geometric mean of the signal and the noise floor, lower
    // than halfway, so that a fade deeper than the level has followed yet
    // still reads; never below a third of the signal, where a clean signal's
    // slopes would smear its elements together.
    const float floor = std::max(static_cast<float>(kLowestThresholdOverNoise) * noise, signal / 3);
    return std::max(floor, std::min(0.5f * (signal + noise), std::sqrt(signal * floor)));
}

void KeyingDetector::Channel::Tune(double hz, double workRate) {
    step = std::polar(1.0, -2 * std::numbers::pi * hz / workRate);
}

KeyingDetector::KeyingDetector(double workRate)
    : workRate_(workRate), factor_(std::max(1, static_cast<int>(std::lround(workRate / kBlockRate)))) {
    const std::size_t capacity =
        static_cast<std::size_t>(std::ceil(kLongestAverageSeconds * OutputRate())) + 1;
    main_.ring.assign(capacity, {});
    reference_.ring.assign(capacity, {});
    length_ = std::max<std::size_t>(2, static_cast<std::size_t>(0.03 * OutputRate()));
}

void KeyingDetector::SetDotSeconds(double seconds) {
    const std::size_t length = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::lround(seconds * OutputRate())), 2, main_.ring.size() - 1);
    if (length == length_) return;
    // The noise of an average falls with the square root of its length.
    noise_ *= std::sqrt(static_cast<double>(length_) / static_cast<double>(length));
    length_ = length;
    for (Channel* channel : {&main_, &reference_}) {
        channel->sum = {};
        for (std::size_t i = 0; i < length_; ++i) {
            const std::size_t at = (ringPosition_ + channel->ring.size() - 1 - i) % channel->ring.size();
            channel->sum += channel->ring[at];
        }
    }
}

void KeyingDetector::Retune() {
    const double hz = toneHz_ + correctionHz_;
    main_.Tune(hz, workRate_);
    reference_.Tune(hz > 1500 ? hz - kReferenceOffsetHz : hz + kReferenceOffsetHz, workRate_);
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
        reference_.block += x * reference_.rotation;
        main_.rotation *= main_.step;
        reference_.rotation *= reference_.step;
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
    main_.block = reference_.block = {};
}

KeyingDetector::Output KeyingDetector::Emit() {
    inBlock_ = 0;
    const std::size_t size = main_.ring.size();
    const std::size_t leaving = (ringPosition_ + size - length_) % size;
    for (Channel* channel : {&main_, &reference_}) {
        // Keep the oscillator on the unit circle against rounding.
        channel->rotation /= std::abs(channel->rotation);
        const std::complex<double> block = channel->block / static_cast<double>(factor_);
        channel->block = {};
        channel->sum += block - channel->ring[leaving];
        channel->ring[ringPosition_] = block;
    }
    ringPosition_ = (ringPosition_ + 1) % size;
    const double rate = OutputRate();
    const float amplitude = main_.Average(length_);
    const float noise = reference_.Average(length_);
    noise_ = blocks_ == 0 ? noise : noise_ + (noise - noise_) / (kNoiseSeconds * rate);
    const double threshold = Threshold(static_cast<float>(signal_), static_cast<float>(noise_));
    if (amplitude > threshold) {
        if (keyDown_) {
            // Two averages a block apart turn by the error over one block.
            const double turn = std::arg(main_.sum * std::conj(previousSum_));
            const double errorHz = turn * rate / (2 * std::numbers::pi);
            correctionHz_ =
                std::clamp(correctionHz_ + kLoopGain * errorHz, -kLargestCorrectionHz, kLargestCorrectionHz);
            Retune();
        }
        keyDown_ = true;
    } else {
        keyDown_ = false;
    }
    // The signal level: the peak of every stretch over the threshold that
    // stands clearly above the noise for most of a filter length.
    if (amplitude > threshold) {
        runPeak_ = runLength_ > 0 ? std::max(runPeak_, amplitude) : amplitude;
        ++runLength_;
    } else {
        if (static_cast<double>(runLength_) >= kShortestRun * static_cast<double>(length_) &&
            runPeak_ > kSignalOverNoise * noise_)
            signal_ = signal_ == 0 ? runPeak_ : signal_ + kSignalWeight * (runPeak_ - signal_);
        runLength_ = 0;
    }
    previousSum_ = main_.sum;
    // The block's middle, then back by half the average's length.
    Output output;
    output.position = static_cast<double>(samples_ - factor_) + (factor_ - 1) / 2.0 -
                      (static_cast<double>(length_) - 1) / 2 * factor_;
    output.amplitude = amplitude;
    output.noise = static_cast<float>(noise_);
    output.signal = static_cast<float>(signal_);
    ++blocks_;
    return output;
}
