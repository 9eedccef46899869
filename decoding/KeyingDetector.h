#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// Turns the work-rate audio into the key's envelope at about 500 Hz.
//
// The followed tone is mixed down to 0 Hz and summed in 2 ms blocks, then
// averaged over one dot length: the filter matched to the shortest element,
// which gives the best ratio of a keyed element to the noise. The average is
// coherent (complex), which is why the tone must be known to a few hertz.
//
// What the tone tracker leaves of a frequency error (a few hertz, more while
// the tone drifts fast) is taken out here: while the key is down, the phase
// of the average turns at the rate of the error, and a slow frequency-locked
// loop adds the correction it reads to the tone it is given.
//
// The noise level comes from a twin channel mixed down 250 Hz away from the
// tone, where only noise is: the same filters make its level exactly the
// noise level of the main channel, whatever the filter length and without
// having to guess which moments are key-up. The signal level follows the
// peaks of the envelope (a dot through a filter one dot long peaks at the
// full level, while the rest of the envelope includes its slopes); the
// decision threshold lies between the two levels (Threshold).
class KeyingDetector {
public:
    struct Output {
        double position = 0;  // the work-rate sample (fractional) it stands for
        float amplitude = 0;  // the envelope
        float noise = 0;      // the mean envelope of noise alone
        float signal = 0;     // the envelope's level with the key down; 0: none yet
    };
    // The decision threshold for the levels: key down above, key up below.
    static float Threshold(float signal, float noise);

    explicit KeyingDetector(double workRate);

    double OutputRate() const { return workRate_ / factor_; }
    // The correction to the tone given, in hertz.
    double CorrectionHz() const { return correctionHz_; }
    // The matched filter's length: one dot, at most 120 ms (a longer coherent
    // average would need the tone known more exactly than it is).
    void SetDotSeconds(double seconds);

    // Mixes samples down from toneHz until one envelope sample is complete
    // (then in output, returning true) or the count runs out; counts those
    // taken in taken. One at a time, so that the filter length set after each
    // takes effect at the same sample whatever pieces the audio comes in.
    bool Push(const float* samples, std::size_t count, double toneHz, Output& output, std::size_t& taken);
    // Lets count samples pass unread (no tone to mix down yet), keeping the
    // positions of later output right.
    void Skip(std::size_t count);

private:
    struct Channel {
        std::complex<double> rotation{1, 0};
        std::complex<double> step{1, 0};
        std::complex<double> block{0, 0};
        std::vector<std::complex<double>> ring;
        std::complex<double> sum{0, 0};
        void Tune(double hz, double workRate);
        float Average(std::size_t length) const { return static_cast<float>(std::abs(sum) / double(length)); }
    };
    Output Emit();

    double workRate_;
    int factor_;
    int inBlock_ = 0;
    long long blocks_ = 0;
    long long samples_ = 0;  // work-rate samples seen, read or skipped
    std::size_t length_;
    std::size_t ringPosition_ = 0;
    Channel main_;
    Channel reference_;
    double noise_ = 0;
    double signal_ = 0;
    void Retune();

    double toneHz_ = 0;        // as given
    double correctionHz_ = 0;  // the frequency-locked loop's correction
    std::complex<double> previousSum_{0, 0};
    int runLength_ = 0;     // blocks the envelope has stood above the level floor
    float runPeak_ = 0;     // its highest value over them
    bool keyDown_ = false;  // the envelope is above the threshold
};
