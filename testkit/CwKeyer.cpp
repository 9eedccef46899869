#include "testkit/CwKeyer.h"

#include "audio/MorseTable.h"

#include <cmath>
#include <numbers>

namespace {

// The bandwidth the signal-to-noise ratio is stated in.
constexpr double kSnrBandwidthHz = 2500;

}  // namespace

CwKeyer::CwKeyer(const Settings& settings)
    : settings_(settings), dotSeconds_(1.2 / settings.wpm), noiseSigma_(std::sqrt(NoiseVariance(settings))),
      timing_(settings.seed), noise_(settings.seed ^ 0x9e3779b97f4a7c15ULL),
      fading_(settings.seed ^ 0xc2b2ae3d27d4eb4fULL) {
    fadeTo_ = -settings_.fadeDepthDb * Uniform(fading_);
}

double CwKeyer::NoiseVariance(const Settings& settings) {
    if (!std::isfinite(settings.snrDb)) return 0;
    const double signalPower = settings.amplitude * settings.amplitude / 2;
    const double noiseIn2500 = signalPower / std::pow(10.0, settings.snrDb / 10);
    return noiseIn2500 * (settings.sampleRate / 2.0) / kSnrBandwidthHz;
}

double CwKeyer::Uniform(std::mt19937_64& generator) {
    // 53 random bits: the same doubles on every standard library.
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

double CwKeyer::Gaussian() {
    // Box-Muller written out, since std::normal_distribution may differ
    // between standard libraries and the recordings must not.
    if (haveSpareGaussian_) {
        haveSpareGaussian_ = false;
        return spareGaussian_;
    }
    const double u1 = 1.0 - Uniform(noise_);  // (0, 1]: the logarithm stays finite
    const double u2 = Uniform(noise_);
    const double radius = std::sqrt(-2.0 * std::log(u1));
    spareGaussian_ = radius * std::sin(2 * std::numbers::pi * u2);
    haveSpareGaussian_ = true;
    return radius * std::cos(2 * std::numbers::pi * u2);
}

void CwKeyer::Queue(bool keyDown, double units) {
    const double factor = 1 + settings_.unevenness * (2 * Uniform(timing_) - 1);
    queuedUntil_ += units * dotSeconds_ * factor;
    if (!spans_.empty() && spans_.back().keyDown == keyDown) spans_.back().endSeconds = queuedUntil_;
    else spans_.push_back({keyDown, queuedUntil_});
}

void CwKeyer::Key(std::string_view text) {
    for (char c : text) {
        if (c == ' ') {
            if (pendingGapUnits_ > 0) pendingGapUnits_ = 7;
            continue;
        }
        const std::string_view code = MorseTable::Code(c);
        if (code.empty()) continue;
        if (pendingGapUnits_ > 0) Queue(false, pendingGapUnits_);
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        KeyedCharacter keyed{upper, queuedUntil_, 0};
        for (std::size_t i = 0; i < code.size(); ++i) {
            if (i > 0) Queue(false, 1);
            Queue(true, code[i] == '-' ? 3 : 1);
        }
        keyed.endSeconds = queuedUntil_;
        keyed_.push_back(keyed);
        pendingGapUnits_ = 3;
    }
}

void CwKeyer::Pause(double seconds) {
    if (pendingGapUnits_ > 0) Queue(false, pendingGapUnits_);
    pendingGapUnits_ = 0;
    queuedUntil_ += seconds;
    if (!spans_.empty() && !spans_.back().keyDown) spans_.back().endSeconds = queuedUntil_;
    else spans_.push_back({false, queuedUntil_});
}

bool CwKeyer::Done() const { return spans_.empty(); }

std::vector<CwKeyer::KeyedCharacter> CwKeyer::TakeKeyed() {
    std::vector<KeyedCharacter> taken;
    taken.swap(keyed_);
    return taken;
}

double CwKeyer::FadeGain(double seconds) {
    if (settings_.fadeDepthDb <= 0) return 1;
    double db;
    if (settings_.randomFading) {
        // A new random level every half period, joined by half cosines.
        const double step = settings_.fadePeriodSeconds / 2;
        while (seconds >= fadeKnot_ + step) {
            fadeKnot_ += step;
            fadeFrom_ = fadeTo_;
            fadeTo_ = -settings_.fadeDepthDb * Uniform(fading_);
        }
        const double along = (seconds - fadeKnot_) / step;
        const double blend = 0.5 - 0.5 * std::cos(std::numbers::pi * along);
        db = fadeFrom_ + (fadeTo_ - fadeFrom_) * blend;
    } else {
        db = -settings_.fadeDepthDb * 0.5 *
             (1 - std::cos(2 * std::numbers::pi * seconds / settings_.fadePeriodSeconds));
    }
    return std::pow(10.0, db / 20);
}

std::size_t CwKeyer::Render(float* samples, std::size_t count) {
    const double rate = settings_.sampleRate;
    const double rampStep = settings_.riseSeconds > 0 ? 1 / (settings_.riseSeconds * rate) : 1.0;
    std::size_t written = 0;
    while (written < count) {
        const double seconds = static_cast<double>(sample_) / rate;
        while (!spans_.empty() && spans_.front().endSeconds <= seconds) spans_.pop_front();
        if (spans_.empty()) break;
        const bool keyDown = spans_.front().keyDown;
        ramp_ = keyDown ? std::min(1.0, ramp_ + rampStep) : std::max(0.0, ramp_ - rampStep);
        double value = 0;
        if (ramp_ > 0) {
            const double envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * ramp_);
            value = settings_.amplitude * envelope * FadeGain(seconds) * std::sin(phase_);
        }
        const double hz = settings_.pitchHz + settings_.driftHzPerSecond * seconds;
        phase_ = std::fmod(phase_ + 2 * std::numbers::pi * hz / rate, 2 * std::numbers::pi);
        if (noiseSigma_ > 0) value += noiseSigma_ * Gaussian();
        samples[written++] = static_cast<float>(value);
        ++sample_;
    }
    return written;
}
