#pragma once

#include "audio/EnvelopeFilter.h"

#include <array>
#include <complex>
#include <cstddef>

// Turns the work-rate audio into the key's envelope at about 500 Hz.
//
// The followed tone is mixed down to 0 Hz and summed in 2 ms blocks, and so
// are two twin channels 250 Hz away from the tone on either side, where only
// noise is (the second 500 Hz away on the first's side near an edge of the
// band); the EnvelopeFilter makes the envelope and its levels from the three. The average
// over a dot is coherent, which is why the tone must be known to a few hertz:
// what the tone tracker leaves of a frequency error (a few hertz, more while
// the tone drifts fast) is taken out here. While the key is down, the phase
// of the average turns at the rate of the error, and a slow frequency-locked
// loop adds the correction it reads to the tone it is given.
class KeyingDetector {
public:
    struct Output {
        double position = 0;  // the work-rate sample (fractional) the envelope stands for
        EnvelopeFilter::Level level;
        // The blocks themselves, and the work-rate sample at the middle of
        // this one, so that they can be filtered again.
        std::complex<float> main;
        EnvelopeFilter::References references;
        double blockPosition = 0;
        double mixedHz = 0;  // the frequency the block was mixed down from
        bool early = false;  // audio kept from before the tone was found
    };

    explicit KeyingDetector(double workRate);

    double OutputRate() const { return workRate_ / factor_; }
    // Work-rate samples per block.
    int Factor() const { return factor_; }
    // The longest average: a longer coherent one would need the tone known
    // more exactly than it is.
    static constexpr double kLongestAverageSeconds = 0.12;
    // The matched filter's length: one dot, at most kLongestAverageSeconds.
    void SetDotSeconds(double seconds) { filter_.SetLength(filter_.LengthFor(seconds)); }
    std::size_t Length() const { return filter_.Length(); }
    // The correction to the tone given, in hertz.
    double CorrectionHz() const { return correctionHz_; }

    // Mixes samples down from toneHz until one envelope sample is complete
    // (then in output, returning true) or the count runs out; counts those
    // taken in taken. One at a time, so that the filter length set after each
    // takes effect at the same sample whatever pieces the audio comes in.
    bool Push(const float* samples, std::size_t count, double toneHz, Output& output, std::size_t& taken);
    // Lets count samples pass unread (no tone to mix down yet), keeping the
    // positions of later output right.
    void Skip(std::size_t count);
    // Work-rate samples taken so far, read or skipped.
    long long Position() const { return samples_; }
    // The audio now pushed was kept from before the tone was found.
    void SetEarly(bool early) { early_ = early; }

private:
    struct Channel {
        std::complex<double> rotation{1, 0};
        std::complex<double> step{1, 0};
        std::complex<double> block{0, 0};
        void Tune(double hz, double workRate);
    };
    void Retune();
    Output Emit();

    double workRate_;
    int factor_;
    int inBlock_ = 0;
    long long samples_ = 0;  // work-rate samples seen, read or skipped
    Channel main_;
    std::array<Channel, 2> references_;
    EnvelopeFilter filter_;
    double toneHz_ = 0;        // as given
    double correctionHz_ = 0;  // the frequency-locked loop's correction
    std::complex<double> previousSum_{0, 0};
    bool keyDown_ = false;  // the envelope is above the threshold
    bool early_ = false;
};
