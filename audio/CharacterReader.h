#pragma once

#include "audio/CharacterMatcher.h"
#include "audio/CwOutput.h"
#include "audio/EnvelopeFilter.h"
#include "audio/KeyingDetector.h"
#include "audio/MorseTiming.h"

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Reads the key's envelope into characters, word gaps and lines.
//
// The envelope against its threshold (with a little hysteresis) gives marks;
// marks much shorter than a dot are dropped as noise, and gaps much shorter
// than a dot are bridged as dips in a fade. A gap of two dots closes a
// character; the stretch of envelope it covers then goes to the
// CharacterMatcher, which weighs the whole envelope to choose the character.
// A dot lost in the noise leaves a gap of three dots inside a character, as
// long as the gap between two; where the envelope rises in the middle of
// such a gap, the gap is held open, and if a mark follows soon the matcher
// chooses between one character over both sides and two characters.
// After the word "ZORV" the 26 characters of the frame can only be hex
// digits, and only those are weighed. Five dots of silence give a word gap; a silence of
// 14 dots and at least a second ends the line.
//
// The speed is read from the marks and gaps (MorseTiming). Until it is
// settled, nothing is handed over: the envelope of the last seconds is kept,
// and once the speed is known it is filtered again with the filter matched to
// it and read again from the start, so that the first characters are read
// at the right speed and with the best filter too. With a clear signal this
// is tried as soon as four marks are in: the speed read again from them
// through a short filter is taken if dots and dashes are among them and every
// length fits it, and the characters are handed over from then on. The
// blocks mixed down before the tone was followed are turned back by the phase
// that the drift, as known by then, gave them; a trial waits until the drift
// is fitted.
class CharacterReader {
public:
    // Seconds from the first sample for a work-rate sample position.
    using Clock = std::function<double(double position)>;
    // The tone's drift as now known, in hertz per second.
    using Drift = std::function<double()>;

    // envelopeRate: blocks per second; blockSamples: work-rate samples per
    // block.
    CharacterReader(double envelopeRate, int blockSamples, Clock clock, Drift drift,
                    const CwHandlers& handlers);

    void Push(const KeyingDetector::Output& envelope);
    // Ends the audio: the character and the line at hand are handed over.
    void Finish();

    bool KeyDown() const { return keyDown_; }
    // The speed in use, and whether it is settled yet.
    double DotSeconds() const { return timing_.DotSeconds(); }
    bool Settled() const { return settled_; }
    // Whether a frame's digits are being read.
    bool InFrame() const { return hexLeft_ > 0; }
    // Whether a frame's last digit was read within the last `seconds` of
    // envelope: the tone followed carries the beacon.
    bool FrameWithin(double seconds) const {
        return lastFrameEnd_ >= 0 && static_cast<double>(next_ - lastFrameEnd_) < seconds * rate_;
    }

private:
    struct Sample {
        EnvelopeFilter::Level level;
        double position = 0;
        std::complex<float> main;  // the blocks, to filter again
        EnvelopeFilter::References references;
        double blockPosition = 0;
        float mixedHz = 0;
        float driftHz = 0;         // the tracker's drift as it was mixed down
        bool early = false;        // mixed down before the tone was followed
        std::uint16_t length = 0;  // the filter's length in blocks
    };
    static float Decision(const Sample& sample);
    void Refilter();
    void TurnBackEarlyBlocks(long long from);
    // The tone's way back from a kept block: a drift, and another before a
    // turn of the rate.
    struct Track {
        double drift;         // from the anchor back to turnAt
        long long turnAt;     // the first block on `drift`
        double earlierDrift;  // before it
    };
    // Turns the blocks from `from` up to `anchor` back along `track` from the
    // tone the anchor was mixed down from: into the history with apply, and
    // otherwise only for the power of their coherent averages a dot long,
    // which is returned.
    double TurnBack(long long from, long long anchor, const Track& track, bool apply);
    // Whether the drift is fitted, if blocks kept wait to be turned back by it.
    bool DriftKnown() const;
    const Sample& At(long long index) const {
        return history_[static_cast<std::size_t>(index) % history_.size()];
    }
    void Process(long long index);
    void OnMark(long long start, long long end);
    void CheckGap(long long index);
    void FinishCharacter();
    // Whether the envelope rises over `dots` dots after the first dot of a
    // gap, as a lost element would make it.
    bool ElementMayHideIn(long long gapStart, double dots) const;
    // The best character over a stretch; ahead: characters between the
    // line's last and this one (1 for the second of two read at once).
    CharacterMatcher::Choice Match(long long from, long long to, std::size_t ahead);
    // trial: settles only on a speed to trust (MorseTiming::Provisional).
    void Settle(bool trial);
    // Reads the kept envelope again; speedOnly: for the speed alone, with
    // nothing handed over.
    void Replay(bool speedOnly);
    // lone: the character is a single mark.
    void EmitCharacter(char text, long long start, long long end, bool lone = false, float confidence = 1);
    // How sure a choice of the matcher is, from 0 to 1; end: the stretch's end.
    float Confidence(const CharacterMatcher::Choice& choice, long long end) const;
    void Deliver(const CwCharacter& character);
    void EmitLine();
    static bool LooksLikeMarker(std::string_view text);
    // The digits left in the group where a word starting at frame digit
    // `digit` (0-based) falls.
    static std::size_t GroupWidth(int digit);
    double Dot() const { return timing_.DotSeconds() * rate_; }

    double rate_;
    int blockSamples_;
    Clock clock_;
    Drift drift_;
    CwHandlers handlers_;
    MorseTiming timing_;
    CharacterMatcher matcher_;
    std::vector<Sample> history_;
    std::vector<float> decisions_;
    std::vector<std::complex<float>> turned_;  // TurnBack's blocks
    long long next_ = 0;                       // the next envelope sample's index
    long long replayFrom_ = 0;                 // where reading starts again once settled
    bool settled_ = false;
    bool replayPending_ = false;
    bool trialPending_ = false;
    bool speedOnly_ = false;

    bool keyDown_ = false;
    long long markStart_ = 0;
    long long lastMarkEnd_ = -1;
    long long lastCharacterEnd_ = -1;
    std::vector<std::pair<long long, long long>> marks_;  // the character at hand
    bool holding_ = false;                                // a gap is held open
    std::vector<std::size_t> splits_;                     // the first marks after held gaps
    bool wordGapSent_ = true;
    std::string line_;
    std::vector<float> lineConfidence_;  // one per byte of line_
    std::string word_;                   // the word at hand
    std::string lineLetters_;            // the line at hand without its blanks
    double lineSeconds_ = 0;
    int hexLeft_ = 0;                // hex digits still due in the frame at hand
    long long lastFrameEnd_ = -1;    // the envelope sample where the last frame ended
    bool frameDone_ = false;         // the line's frame has had its last digit
    std::size_t groupWidth_ = 0;     // the digits due in the word at hand, inside a frame
    std::vector<CwCharacter> held_;  // a lone mark held back, and the blanks after it
};
