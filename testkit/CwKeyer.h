#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Makes test recordings of Morse: keys text into audio samples the way a real
// transmitter and receiver would give it, with the faults the decoder must
// live with (uneven keying, drift, fading, noise), and remembers when each
// character was keyed so that a test can check the decoder's times.
//
// The same seed always gives the same samples, whatever block sizes Render is
// called with: the keying times are drawn when the text is queued and the noise
// and fading are drawn sample by sample from generators of their own. Each
// setting left at its default leaves the samples as they were before it
// existed, so recordings made for older tests stay the same.
//
// Text is queued (Key, Pause) and rendered in blocks (Render); only what is
// queued and not yet rendered is held, so a long recording keeps memory flat
// when it is queued a piece at a time as Render drains it.
class CwKeyer {
public:
    struct Settings {
        int sampleRate = 8000;
        double wpm = 20;       // PARIS timing: a dot is 1.2 / wpm seconds
        double pitchHz = 700;  // the tone at the start
        double driftHzPerSecond = 0;
        // Every element and gap is stretched by a factor drawn uniformly from
        // 1 - unevenness .. 1 + unevenness.
        double unevenness = 0;
        double fadeDepthDb = 0;  // 0: no fading
        double fadePeriodSeconds = 8;
        bool randomFading = false;  // random levels instead of a sine
        // Rayleigh fading, as a tumbling satellite gives it: the tone times a
        // complex Gaussian process of unit mean power (so the stated ratio
        // stays the mean power's) whose Doppler spectrum is Clarke's, this
        // many Hz either side of the tone; 0: none. Below -10 dB about 10% of
        // the time, below -20 dB about 1%.
        double rayleighFadeHz = 0;
        // Triangle drift, on top of the linear one: the tone moves at +rate,
        // then -rate, turning every triangleSeconds, so it swings
        // rate * triangleSeconds / 2 either side of the linear track (its
        // first turn is at triangleSeconds / 2, at the top).
        double triangleHzPerSecond = 0;
        double triangleSeconds = 4;
        // A pass's Doppler S-curve, on top of both: the tone falls from
        // +sCurveHz to -sCurveHz along a tanh, through the linear track at
        // sCurveMiddleSeconds, steepest there at sCurveHz / sCurveSeconds Hz/s.
        double sCurveHz = 0;  // 0: none
        double sCurveSeconds = 30;
        double sCurveMiddleSeconds = 90;
        // A second station near the tone, keying secondText over and over
        // from the first sample with a pause after each time, with its own
        // timing (drawn as unevenly as the tone's) and without fading or
        // noise of its own. It follows the tone's drifts, so that it stays
        // secondOffsetHz from it; its level is secondDb relative to the
        // tone's. An empty text (or one without a character to key): none.
        std::string secondText;
        double secondOffsetHz = 150;
        double secondDb = 0;
        double secondWpm = 18;
        double secondPauseSeconds = 1;
        double riseSeconds = 0.005;  // raised-cosine edges against key clicks
        double amplitude = 0.5;      // peak of the tone during key-down
        // Signal power during key-down over the noise power in 2,500 Hz;
        // infinity: no noise.
        double snrDb = std::numeric_limits<double>::infinity();
        std::uint64_t seed = 1;
    };
    // A character as keyed: from its first element's start to its last
    // element's end.
    struct KeyedCharacter {
        char text = ' ';
        double seconds = 0;
        double endSeconds = 0;
    };

    explicit CwKeyer(const Settings& settings);

    // Queues text: letters, digits and the marks of MorseTable; a blank is a
    // word gap; anything else is skipped.
    void Key(std::string_view text);
    // Queues key-up time (after the gap that follows the last character).
    void Pause(double seconds);

    // Writes up to count samples of what is queued; returns how many were
    // written (fewer once the queue runs out).
    std::size_t Render(float* samples, std::size_t count);
    // The queue is empty: Render writes nothing more until more is queued.
    bool Done() const;

    // Seconds queued from the first sample to the end of the queue.
    double QueuedSeconds() const { return queuedUntil_; }
    // The characters queued since the last call, with their times.
    std::vector<KeyedCharacter> TakeKeyed();

    // Total noise variance per sample for the settings (0: no noise).
    static double NoiseVariance(const Settings& settings);

private:
    struct Span {
        bool keyDown;
        double endSeconds;
    };
    void Queue(bool keyDown, double units);
    double Uniform(std::mt19937_64& generator);
    double Gaussian();
    double FadeGain(double seconds);
    // The triangle drift and the S-curve at a time, from the linear track.
    double DopplerHz(double seconds) const;
    // The tone of the current sample (0 key-up) before noise, then on to the
    // next sample; false once the queue has run out.
    bool NextTone(double& value);
    // The Rayleigh fading's gain for the current sample, then on to the next.
    void NextRayleigh(double& inPhase, double& quadrature);

    Settings settings_;
    double dotSeconds_;
    double noiseSigma_;
    std::mt19937_64 timing_;
    std::mt19937_64 noise_;
    std::mt19937_64 fading_;
    std::deque<Span> spans_;
    std::vector<KeyedCharacter> keyed_;
    double queuedUntil_ = 0;
    double pendingGapUnits_ = 0;
    std::int64_t sample_ = 0;
    double phase_ = 0;
    double ramp_ = 0;  // 0 key up .. 1 key down, along the raised cosine
    bool haveSpareGaussian_ = false;
    double spareGaussian_ = 0;
    double fadeFrom_ = 0, fadeTo_ = 0, fadeKnot_ = 0;  // random fading, dB
    // Rayleigh fading as a sum of sinusoids: each a phasor turned by its own
    // step every sample; the first half sum to the in-phase part, the second
    // half to the quadrature part.
    struct Phasor {
        double re, im, stepRe, stepIm;
    };
    std::vector<Phasor> rayleigh_;
    // The second station, keyed by a keyer of its own and rendered sample by
    // sample alongside; null when there is none.
    std::unique_ptr<CwKeyer> second_;
};
