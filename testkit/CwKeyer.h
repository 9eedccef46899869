#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

// Makes test recordings of Morse: keys text into audio samples the way a real
// transmitter and receiver would give it, with the faults the decoder must
// live with (uneven keying, drift, fading, noise), and remembers when each
// character was keyed so that a test can check the decoder's times.
//
// The same seed always gives the same samples, whatever block sizes Render is
// called with: the keying times are drawn when the text is queued and the noise
// and fading are drawn sample by sample from generators of their own.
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
        bool randomFading = false;   // random levels instead of a sine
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
};
