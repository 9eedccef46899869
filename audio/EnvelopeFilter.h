#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <vector>

// The key's envelope from the tone mixed down to 0 Hz in 2 ms blocks: the
// coherent average over one dot (the filter matched to the shortest
// element), the noise level from two twin channels mixed down away from the
// tone (the same filter makes their level exactly the noise level of the main
// channel, without having to guess which moments are key-up; the second
// when another station keying on the first lifts it, so that the station is
// not taken for noise), and the signal
// level from the peaks of the envelope (a dot through a filter one dot long
// peaks at the full level, while the rest of the envelope includes its
// slopes). The decision threshold lies between the two levels (Threshold).
//
// KeyingDetector runs one as the audio comes; CharacterReader runs another
// over the blocks it keeps, once the speed is known, to read the first
// seconds again with the filter that speed calls for.
class EnvelopeFilter {
public:
    struct Level {
        float amplitude = 0;  // the envelope
        float noise = 0;      // the mean envelope of noise alone
        float signal = 0;     // the envelope's level with the key down; 0: none yet
    };

    // blockRate: blocks per second; the longest average it may be asked for.
    EnvelopeFilter(double blockRate, double longestSeconds);

    // The length of the average in blocks, from a dot length.
    std::size_t LengthFor(double seconds) const;
    std::size_t Length() const { return length_; }
    void SetLength(std::size_t blocks);
    // Starts the levels where another filter had them (noise for this
    // filter's length).
    void SetLevels(float noise, float signal);

    // The twin channels' blocks.
    using References = std::array<std::complex<float>, 2>;
    Level Push(std::complex<float> main, const References& references);
    // The coherent sum of the main channel now, for a frequency-locked loop.
    std::complex<double> Sum() const { return main_.sum; }

    // The decision threshold for the levels: key down above, key up below.
    static float Threshold(float signal, float noise);

private:
    // The noise level, from the twins'.
    double Noise() const;

    struct Channel {
        std::vector<std::complex<double>> ring;
        std::complex<double> sum{0, 0};
    };

    double rate_;
    std::size_t length_;
    std::size_t position_ = 0;
    Channel main_;
    std::array<Channel, 2> references_;
    bool started_ = false;
    std::array<double, 2> noises_{};  // each twin's noise level (Noise)
    double signal_ = 0;
    int runLength_ = 0;         // blocks the envelope has stood over the threshold
    float runPeak_ = 0;         // its highest value over them
    long long sinceLevel_ = 0;  // blocks since a peak last moved the signal level
    bool ownPeak_ = true;       // a peak of this filter's has moved the signal level
};
