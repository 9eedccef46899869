#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Decodes the beacon's Morse from audio: samples in, received text out.
//
// The decoder finds the keyed tone by itself between 300 and 3,000 Hz,
// follows its drift (Doppler, up to 50 Hz per second), estimates and follows
// the sending speed (5 to 40 words per minute), and reads the marks and
// spaces into characters. Text leaves it a character at a time, each with the
// time of its first element in seconds from the first sample fed; a word gap
// gives a blank, and a long silence ends the line.
//
// Samples are pushed as they come (Begin, Feed any number of times with any
// count, Finish), so a file and a sound card go through the same code and the
// memory held does not grow with the length of the audio.
class CwDecoder {
public:
    // One decoded character; ' ' for a word gap.
    struct Character {
        double seconds = 0;     // where its first element begins
        double endSeconds = 0;  // where its last element ends
        char text = ' ';
    };
    // A line ended by a long silence (or by Finish): its characters joined.
    struct Line {
        double seconds = 0;  // the first character's time
        std::string text;
    };
    // One row of the waterfall: power over the search band at one moment.
    struct SpectrumRow {
        double seconds = 0;
        double firstHz = 0;        // frequency of power[0]
        double binHz = 0;          // spacing of the bins
        std::vector<float> power;  // dB, one value per bin
        double toneHz = 0;         // the tone followed at this moment; 0: none yet
        bool keyDown = false;      // the key reads as down at this moment
    };
    struct Handlers {
        std::function<void(const Character&)> character;   // optional
        std::function<void(const Line&)> line;             // optional
        std::function<void(const SpectrumRow&)> spectrum;  // optional
    };

    // The sample rates the decoder reads. Half the rate must lie above the
    // band the tone is looked for in (up to 3,050 Hz), or the tone has no
    // place in the audio. Above the highest rate of common sound cards, the
    // work of bringing the audio down to the work rate grows with the rate
    // and the tone gains nothing by it.
    static constexpr int kLowestSampleRate = 6100;
    static constexpr int kHighestSampleRate = 384000;
    // Why audio at `sampleRate` cannot be decoded, ready to show ("sample rate
    // 4000 Hz is too low: ..."); empty when it can.
    static std::string RateProblem(int sampleRate);

    // A decoder for a rate RateProblem refuses reads nothing: Feed and Finish
    // hand over no text.
    explicit CwDecoder(int sampleRate);
    ~CwDecoder();
    CwDecoder(const CwDecoder&) = delete;
    CwDecoder& operator=(const CwDecoder&) = delete;

    int SampleRate() const;

    void Begin(const Handlers& handlers);
    // Mono samples, full scale +-1.
    void Feed(const float* samples, std::size_t count);
    // Ends the audio: the character and the line at hand are handed over.
    void Finish();

    // What the decoder holds now, for a status line: the tone it follows (0
    // while it has none) and the speed it reads (0 while it has none).
    double ToneHz() const;
    double WordsPerMinute() const;

private:
    struct State;
    int rate_;
    std::unique_ptr<State> state_;  // none for a rate refused
};
