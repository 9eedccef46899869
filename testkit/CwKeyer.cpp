#include "testkit/CwKeyer.h"

#include "audio/MorseTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The bandwidth the signal-to-noise ratio is stated in.
constexpr double kSnrBandwidthHz = 2500;
// Sinusoids in each of the two parts of the Rayleigh fading: enough that the
// sum's amplitude is Rayleigh distributed well into its deep fades.
constexpr int kRayleighSinusoids = 16;

bool HasCharacterToKey(std::string_view text) {
    for (char c : text)
        if (!MorseTable::Code(c).empty()) return true;
    return false;
}

}  // namespace

CwKeyer::CwKeyer(const Settings& settings)
    : settings_(settings), dotSeconds_(1.2 / settings.wpm), noiseSigma_(std::sqrt(NoiseVariance(settings))),
      timing_(settings.seed), noise_(settings.seed ^ 0x9e3779b97f4a7c15ULL),
      fading_(settings.seed ^ 0xc2b2ae3d27d4eb4fULL) {
    fadeTo_ = -settings_.fadeDepthDb * Uniform(fading_);
    if (settings_.rayleighFadeHz > 0) {
        // Zheng and Xiao's sum of sinusoids: arrival angles spread evenly over
        // a quarter circle from a random start, each sinusoid with a random
        // phase. The cosines of the angles give the in-phase part's Doppler
        // shifts and the sines the quadrature part's, so that each part has
        // Clarke's spectrum and the two are uncorrelated.
        const double start = 2 * std::numbers::pi * Uniform(fading_) - std::numbers::pi;
        for (int part = 0; part < 2; ++part) {
            for (int n = 1; n <= kRayleighSinusoids; ++n) {
                const double angle =
                    (2 * std::numbers::pi * n - std::numbers::pi + start) / (4 * kRayleighSinusoids);
                const double hz = settings_.rayleighFadeHz * (part == 0 ? std::cos(angle) : std::sin(angle));
                const double phase = 2 * std::numbers::pi * Uniform(fading_);
                const double step = 2 * std::numbers::pi * hz / settings_.sampleRate;
                rayleigh_.push_back({std::cos(phase), std::sin(phase), std::cos(step), std::sin(step)});
            }
        }
    }
    if (HasCharacterToKey(settings_.secondText) && settings_.secondWpm > 0) {
        Settings second = settings_;
        second.pitchHz += settings_.secondOffsetHz;
        second.amplitude *= std::pow(10.0, settings_.secondDb / 20);
        second.wpm = settings_.secondWpm;
        second.fadeDepthDb = 0;
        second.rayleighFadeHz = 0;
        second.snrDb = std::numeric_limits<double>::infinity();
        second.secondText.clear();
        second.secondPauseSeconds = std::max(0.0, settings_.secondPauseSeconds);
        second.seed = settings_.seed ^ 0x94d049bb133111ebULL;
        second_ = std::make_unique<CwKeyer>(second);
    }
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

void CwKeyer::NextRayleigh(double& inPhase, double& quadrature) {
    const double scale = std::sqrt(1.0 / kRayleighSinusoids);  // each part's mean power 1/2
    inPhase = quadrature = 0;
    for (std::size_t i = 0; i < rayleigh_.size(); ++i) {
        Phasor& p = rayleigh_[i];
        (i < kRayleighSinusoids ? inPhase : quadrature) += scale * p.re;
        const double re = p.re * p.stepRe - p.im * p.stepIm;
        p.im = p.re * p.stepIm + p.im * p.stepRe;
        p.re = re;
    }
}

double CwKeyer::DopplerHz(double seconds) const {
    double hz = 0;
    if (settings_.triangleHzPerSecond != 0 && settings_.triangleSeconds > 0) {
        // Up from the track to the top at T/2, down to the bottom at 3T/2, up again...
        const double period = settings_.triangleSeconds;
        const double along = std::fmod(seconds + period / 2, 2 * period);
        hz += settings_.triangleHzPerSecond * (period / 2 - std::abs(along - period));
    }
    if (settings_.sCurveHz != 0 && settings_.sCurveSeconds > 0)
        hz -= settings_.sCurveHz *
              std::tanh((seconds - settings_.sCurveMiddleSeconds) / settings_.sCurveSeconds);
    return hz;
}

bool CwKeyer::NextTone(double& value) {
    const double rate = settings_.sampleRate;
    const double rampStep = settings_.riseSeconds > 0 ? 1 / (settings_.riseSeconds * rate) : 1.0;
    const double seconds = static_cast<double>(sample_) / rate;
    while (!spans_.empty() && spans_.front().endSeconds <= seconds) spans_.pop_front();
    if (spans_.empty()) return false;
    const bool keyDown = spans_.front().keyDown;
    ramp_ = keyDown ? std::min(1.0, ramp_ + rampStep) : std::max(0.0, ramp_ - rampStep);
    // The fading runs on through key-up, so that it depends on time alone.
    double inPhase = 1, quadrature = 0;
    if (!rayleigh_.empty()) NextRayleigh(inPhase, quadrature);
    value = 0;
    if (ramp_ > 0) {
        const double envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * ramp_);
        // The tone times the complex gain, as the real part of the product.
        double carrier = std::sin(phase_);
        if (!rayleigh_.empty()) carrier = inPhase * carrier + quadrature * std::cos(phase_);
        value = settings_.amplitude * envelope * FadeGain(seconds) * carrier;
    }
    // Summing the frequency sample by sample keeps the phase continuous
    // through every drift.
    const double hz = settings_.pitchHz + settings_.driftHzPerSecond * seconds + DopplerHz(seconds);
    phase_ = std::fmod(phase_ + 2 * std::numbers::pi * hz / rate, 2 * std::numbers::pi);
    ++sample_;
    return true;
}

std::size_t CwKeyer::Render(float* samples, std::size_t count) {
    if (second_) {
        // The second station keys on for as long as the tone's queue lasts:
        // its text is queued again whenever this block would run past it.
        // It is always queued whole, so its timing draws come in the same
        // order whatever the block sizes.
        const double blockEnd =
            static_cast<double>(sample_ + static_cast<std::int64_t>(count)) / settings_.sampleRate;
        while (second_->QueuedSeconds() <= blockEnd) {
            second_->Key(settings_.secondText);
            second_->Pause(settings_.secondPauseSeconds);
        }
        second_->keyed_.clear();
    }
    std::size_t written = 0;
    double value = 0;
    while (written < count && NextTone(value)) {
        double other = 0;
        if (second_ && second_->NextTone(other)) value += other;
        if (noiseSigma_ > 0) value += noiseSigma_ * Gaussian();
        samples[written++] = static_cast<float>(value);
    }
    return written;
}
