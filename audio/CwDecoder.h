#pragma once

#include "audio/CwOutput.h"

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
// gives a blank, and a long silence ends the line. The tone is looked for a
// few hundredths of a second ahead of where the audio is read into marks, so
// that a drift that turned in a gap is followed by the time the next element
// is read; every character comes out that much later.
//
// Samples are pushed as they come (Begin, Feed any number of times with any
// count, Finish), so a file and a sound card go through the same code and the
// memory held does not grow with the length of the audio.
class CwDecoder {
public:
    // What the decoder hands over (audio/CwOutput.h).
    using Character = CwCharacter;
    using Line = CwLine;
    using SpectrumRow = CwSpectrumRow;
    using Handlers = CwHandlers;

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
