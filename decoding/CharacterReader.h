#pragma once

#include "decoding/CharacterMatcher.h"
#include "decoding/CwDecoder.h"
#include "decoding/EnvelopeFilter.h"
#include "decoding/KeyingDetector.h"
#include "decoding/MorseTiming.h"

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Reads the key's envelope into characters, word gaps and lines.
//
// The envelope against its threshold (with a little hysteresis) gives marks;
// marks much shorter than a dot are dropped as noise, and gaps much shorter
// than a dot are bridged as dips in a fade. A gap of two dots closes a
// character; the stretch of envelope it covers then goes to the
// CharacterMatcher, which weighs the whole envelope to choose the character.
// After the word "ZORV" the 26 characters of the frame can only be hex
// digits, and only those are weighed. Five dots of silence give a word gap; a silence of
// 14 dots and at least a second ends the line.
//
// The speed is read from the marks and gaps (MorseTiming). Until it is
// settled, nothing is handed over: the envelope of the last seconds is kept,
// and once the speed is known it is filtered again with the filter matched to
// it and read again from the start, so that the first characters are read
// at the right speed and with the best filter too. The blocks are turned
// back by the phase that the tone's frequency error, as known by then, gave
// them: the first seconds were mixed down before the drift was known.
class CharacterReader {
public:
    // Seconds from the first sample for a work-rate sample position.
    using Clock = std::function<double(double position)>;
    // The tone as now known at a work-rate sample position.
    using ToneLine = std::function<double(double position)>;

    // envelopeRate: blocks per second; blockSamples: work-rate samples per
    // block.
    CharacterReader(double envelopeRate, int blockSamples, Clock clock, ToneLine toneLine,
                    const CwDecoder::Handlers& handlers);

    void Push(const KeyingDetector::Output& envelope);
    // Ends the audio: the character and the line at hand are handed over.
    void Finish();

    bool KeyDown() const { return keyDown_; }
    // The speed in use, and whether it is settled yet.
    double DotSeconds() const { return timing_.DotSeconds(); }
    bool Settled() const { return settled_; }

private:
    struct Sample {
        EnvelopeFilter::Level level;
        double position = 0;
        std::complex<float> main;  // the blocks, to filter again
        std::complex<float> reference;
        double blockPosition = 0;
        float mixedHz = 0;
        std::uint16_t length = 0;  // the filter's length in blocks
    };
    static float Decision(const Sample& sample);
    void Refilter();
    const Sample& At(long long index) const {
        return history_[static_cast<std::size_t>(index) % history_.size()];
    }
    void Process(long long index);
    void OnMark(long long start, long long end);
    void CheckGap(long long index);
    void FinishCharacter();
    void Settle();
    void EmitCharacter(char text, long long start, long long end);
    void EmitLine();
    double Dot() const { return timing_.DotSeconds() * rate_; }

    double rate_;
    int blockSamples_;
    Clock clock_;
    ToneLine toneLine_;
    CwDecoder::Handlers handlers_;
    MorseTiming timing_;
    CharacterMatcher matcher_;
    std::vector<Sample> history_;
    std::vector<float> decisions_;
    long long next_ = 0;        // the next envelope sample's index
    long long replayFrom_ = 0;  // where reading starts again once settled
    bool settled_ = false;
    bool replayPending_ = false;

    bool keyDown_ = false;
    long long markStart_ = 0;
    long long lastMarkEnd_ = -1;
    long long lastCharacterEnd_ = -1;
    std::vector<std::pair<long long, long long>> marks_;  // the character at hand
    bool wordGapSent_ = true;
    std::string line_;
    std::string word_;  // the word at hand
    double lineSeconds_ = 0;
    int hexLeft_ = 0;  // hex digits still due in the frame at hand
};
