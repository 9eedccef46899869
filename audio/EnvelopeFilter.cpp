#include "audio/EnvelopeFilter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNoiseSeconds = 1.0;
// The first twin's level stands for the noise unless it is this many times
// the second's: noise alone keeps them within some percent of each other.
// The thresholds are set close over the noise at the weakest signals, and
// the first twin's level alone reads best there (a mean of the two, steadier
// as it is, lost more at -10 dB).
constexpr double kLifted = 1.5;
// The envelope of noise alone (Rayleigh) passes its mean this many times
// over only a few times in a hundred; the threshold never drops below it, so
// that silence reads as silence before any signal has set the level.
constexpr double kLowestThresholdOverNoise = 2.6;
// A peak counts for the signal level when it stands this far above the noise
// and is at least this share of the level: a fade is followed down a step at
// a time, and a noise peak in a pause, weaker, leaves the level alone.
constexpr double kSignalOverNoise = 2.5;
constexpr double kFadeStep = 0.4;
// Each new peak moves the signal level this share of the way; one well
// under the level, as in a fade, moves it further. The level follows a fade
// down faster than it rises: peaks riding on noise stand above the tone's
// level, and a level that lags high holds the threshold over the weakened
// elements, so that dashes read as dots and characters lose their ends.
constexpr double kSignalWeight = 0.3;
constexpr double kFadingPeak = 0.7;
constexpr double kFadingWeight = 0.5;
// After this many dots with no peak for the level, it sinks by kSink each
// dot, down to kSinkFloorOverNoise times the noise level. Longer than a word
// gap (seven dots), so that the level holds through the gaps of the text
// itself: a threshold sunk in a gap would take the next mark in early and let
// it go late, and the speed read from such marks is slow.
constexpr double kQuietDots = 10;
constexpr double kSink = 0.85;
constexpr double kSinkFloorOverNoise = 6;

}  // namespace

EnvelopeFilter::EnvelopeFilter(double blockRate, double longestSeconds) : rate_(blockRate) {
    const std::size_t capacity = static_cast<std::size_t>(std::ceil(longestSeconds * rate_)) + 1;
    main_.ring.assign(capacity, {});
    for (Channel& channel : references_) channel.ring.assign(capacity, {});
    length_ = 2;
}

std::size_t EnvelopeFilter::LengthFor(double seconds) const {
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::lround(seconds * rate_)), 2,
                                   main_.ring.size() - 1);
}

void EnvelopeFilter::SetLength(std::size_t blocks) {
    if (blocks == length_) return;
    // The noise of an average falls with the square root of its length.
    const double scale = std::sqrt(static_cast<double>(length_) / static_cast<double>(blocks));
    for (double& noise : noises_) noise *= scale;
    length_ = blocks;
    for (Channel* channel : {&main_, &references_[0], &references_[1]}) {
        channel->sum = {};
        for (std::size_t i = 0; i < length_; ++i) {
            const std::size_t at = (position_ + channel->ring.size() - 1 - i) % channel->ring.size();
            channel->sum += channel->ring[at];
        }
    }
}

void EnvelopeFilter::SetLevels(float noise, float signal) {
    noises_ = {noise, noise};
    signal_ = signal;
    // Levels handed over hold for the blocks before them too, which is what
    // they are handed over for: they sink only once this filter's own peaks
    // have set them.
    sinceLevel_ = 0;
    ownPeak_ = false;
    started_ = true;
}

double EnvelopeFilter::Noise() const {
    // The first twin's level, unless another station keying on it lifts it
    // well over the second's.
    return noises_[0] > kLifted * noises_[1] ? noises_[1] : noises_[0];
}

float EnvelopeFilter::Threshold(float signal, float noise) {
    // Halfway between the levels while the signal is weak; with a strong
    // signal, the geometric mean of the signal and the noise floor, lower
    // than halfway, so that a fade deeper than the level has followed yet
    // still reads; never below a third of the signal, where a clean signal's
    // slopes would smear its elements together.
    const float floor = std::max(static_cast<float>(kLowestThresholdOverNoise) * noise, signal / 3);
    return std::max(floor, std::min(0.5f * (signal + noise), std::sqrt(signal * floor)));
}

EnvelopeFilter::Level EnvelopeFilter::Push(std::complex<float> main, const References& references) {
    const std::size_t size = main_.ring.size();
    const std::size_t leaving = (position_ + size - length_) % size;
    main_.sum += std::complex<double>(main) - main_.ring[leaving];
    main_.ring[position_] = main;
    for (std::size_t i = 0; i < references_.size(); ++i) {
        Channel& channel = references_[i];
        channel.sum += std::complex<double>(references[i]) - channel.ring[leaving];
        channel.ring[position_] = references[i];
        const double twin = std::abs(channel.sum) / static_cast<double>(length_);
        noises_[i] = started_ ? noises_[i] + (twin - noises_[i]) / (kNoiseSeconds * rate_) : twin;
    }
    position_ = (position_ + 1) % size;
    started_ = true;

    Level level;
    level.amplitude = static_cast<float>(std::abs(main_.sum) / static_cast<double>(length_));
    const double noise = Noise();
    // While no element has come over the threshold for a while, the tone
    // may have faded under it: the level sinks, so that the threshold comes
    // down to the faded elements and their peaks take the level on from
    // there. Not under a level well clear of the noise: a weak signal's
    // threshold brought lower would let the noise through in every pause.
    if (++sinceLevel_ > kQuietDots * static_cast<double>(length_) && ownPeak_ &&
        signal_ > kSinkFloorOverNoise * noise)
        signal_ = std::max(kSinkFloorOverNoise * noise,
                           signal_ * std::pow(kSink, 1.0 / static_cast<double>(length_)));
    // The signal level: the peak of every stretch over the threshold that
    // stands clearly above the noise.
    if (level.amplitude > Threshold(static_cast<float>(signal_), static_cast<float>(noise))) {
        runPeak_ = runLength_ > 0 ? std::max(runPeak_, level.amplitude) : level.amplitude;
        ++runLength_;
    } else {
        if (runLength_ > 0 && runPeak_ > std::max(kSignalOverNoise * noise, kFadeStep * signal_)) {
            const double weight = runPeak_ < kFadingPeak * signal_ ? kFadingWeight : kSignalWeight;
            signal_ = signal_ == 0 ? runPeak_ : signal_ + weight * (runPeak_ - signal_);
            sinceLevel_ = 0;
            ownPeak_ = true;
        }
        runLength_ = 0;
    }
    level.noise = static_cast<float>(noise);
    level.signal = static_cast<float>(signal_);
    return level;
}
