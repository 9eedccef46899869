#include "audio/CharacterReader.h"

#include "audio/KeyingDetector.h"
#include "audio/MorseTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kHistorySeconds = 30;
// Hysteresis around the threshold, as a share of it.
constexpr float kHysteresis = 0.1f;
// Marks shorter than this share of a dot are noise; gaps shorter are dips.
constexpr double kShortestMark = 0.35;
constexpr double kShortestGap = 0.3;
// A steady tone this many dots long is a carrier, not Morse.
constexpr double kLongestMark = 12;
constexpr double kCharacterGap = 2.0;
constexpr double kMatchMarginDots = 2.0;
// How long after the tone is found its drift is fitted.
constexpr double kDriftFitSeconds = 1.5;
// The drifts tried for the blocks mixed down before the tone was followed:
// this many steps of this size either side of each of two guesses.
constexpr int kDriftSteps = 5;
constexpr double kDriftStepHz = 2;
// Where the rate may have turned before: every this many seconds back, by
// this many steps of this size either way (up to a reversal of 50 Hz/s).
constexpr double kTurnStepSeconds = 0.1;
constexpr int kTurnSteps = 20;
constexpr double kTurnStepHz = 5;
// How much better a turn must add the blocks up than the straight line: in
// the noise, one of the many turns tried adds them up a little better by
// chance.
constexpr double kTurnGain = 1.05;
// Readings of the speed from the kept envelope before its characters are read.
constexpr int kSpeedPasses = 2;
// Marks read before a first trial of the speed, and how far the signal's
// level must stand above the noise's for it.
constexpr int kTrialMarks = 4;
constexpr float kTrialClarity = 15;
constexpr double kTrialDotSeconds = 0.04;
// A gap that may hide a lost dot is held open up to this many dots, at most
// this many times in one character.
constexpr std::size_t kMostSplits = 3;
constexpr double kHeldGap = 4.5;
constexpr double kHeldDashGap = 6.5;  // may hide a dash, where no word gap is due
// The envelope's mean over the second dot of a gap, as a share of the way
// from the noise level to the signal level, above which a dot may hide there.
// Low, since holding a gap open only waits: the reading over the whole then
// tells whether an element lies in it.
constexpr double kHiddenElementLevel = 0.10;
constexpr double kWordGap = 5.0;
constexpr double kLineGapDots = 14;
constexpr double kLineGapSeconds = 1.0;
constexpr std::string_view kMarker = "ZORV";
// How strongly the marker's next letter is favoured at a line's start, in
// dots of clean key-down.
constexpr double kFavour = 1.0;
constexpr int kFrameDigits = 26;
// Until the speed is read, the dot is taken to be this long.
constexpr double kFirstDotSeconds = 1.2 / 20;
// A character's confidence reaches 63% where its reading's score stands this
// share of a dot of clean key-down above the next best reading's. Set so that
// a frame with a wrong digit at -8 dB has a character under the doubt line
// (DoubtfulFields::kDoubtBelow) nine times in ten, on generated passes.
constexpr double kConfidenceScale = 0.184;

}  // namespace

CharacterReader::CharacterReader(double envelopeRate, int blockSamples, Clock clock, Drift drift,
                                 const CwHandlers& handlers)
    : rate_(envelopeRate), blockSamples_(blockSamples), clock_(std::move(clock)), drift_(std::move(drift)),
      handlers_(handlers), timing_(kFirstDotSeconds) {
    history_.resize(static_cast<std::size_t>(kHistorySeconds * rate_));
}

void CharacterReader::Push(const KeyingDetector::Output& envelope) {
    const long long index = next_++;
    Sample& sample = history_[static_cast<std::size_t>(index) % history_.size()];
    sample.level = envelope.level;
    sample.position = envelope.position;
    sample.main = envelope.main;
    sample.references = envelope.references;
    sample.blockPosition = envelope.blockPosition;
    sample.mixedHz = static_cast<float>(envelope.mixedHz);
    sample.driftHz = static_cast<float>(drift_());
    sample.early = envelope.early;
    sample.length = static_cast<std::uint16_t>(
        std::lround(2 * (envelope.blockPosition - envelope.position) / blockSamples_ + 1));
    Process(index);
    if (!settled_ && replayFrom_ <= next_ - static_cast<long long>(history_.size())) {
        // The speed has not settled by itself within the history kept: read
        // it from the history, filtered again, before its start is lost.
        replayPending_ = true;
    }
    if (replayPending_) {
        Settle(false);
    } else if (trialPending_ && !keyDown_ &&
               index - lastMarkEnd_ >= std::lround(std::min(Dot(), kTrialDotSeconds * rate_))) {
        // Tried a dot into a gap (as short as the first filter's at most), so that the envelope filtered
        // again has the last mark's end in it and the next mark is read whole through the new filter. Only a
        // clear signal is tried early: in the noise a few marks fit a wrong speed too often, and a trial that
        // fails has filtered the kept envelope again to no use.
        trialPending_ = false;
        if (sample.level.signal > kTrialClarity * sample.level.noise && DriftKnown()) Settle(true);
    }
}

float CharacterReader::Decision(const Sample& sample) {
    return sample.level.amplitude - EnvelopeFilter::Threshold(sample.level.signal, sample.level.noise);
}

void CharacterReader::Process(long long index) {
    const Sample& sample = At(index);
    const float scale = keyDown_ ? 1 - kHysteresis : 1 + kHysteresis;
    const float threshold = EnvelopeFilter::Threshold(sample.level.signal, sample.level.noise);
    const bool on = sample.level.amplitude > threshold * scale;
    if (on && !keyDown_) {
        keyDown_ = true;
        markStart_ = index;
    } else if (!on && keyDown_) {
        keyDown_ = false;
        OnMark(markStart_, index);
    }
    if (!keyDown_) CheckGap(index);
}

void CharacterReader::OnMark(long long start, long long end) {
    const double length = static_cast<double>(end - start);
    if (length < kShortestMark * Dot()) return;
    if (length > kLongestMark * Dot()) {
        if (!marks_.empty()) FinishCharacter();
        lastMarkEnd_ = end;
        return;
    }
    if (!marks_.empty() && static_cast<double>(start - marks_.back().second) < kShortestGap * Dot()) {
        marks_.back().second = end;
    } else {
        // A mark after a gap held open: the two sides are one character
        // or two, which the matcher tells when the whole is at hand.
        if (holding_ && splits_.size() < kMostSplits) splits_.push_back(marks_.size());
        marks_.emplace_back(start, end);
    }
    holding_ = false;
    lastMarkEnd_ = end;
    // Once a few marks are in, a trial reads the speed from them: at a
    // speed far from the first guess the marks are not yet cut into
    // characters rightly, so the trial does not wait for a character's end.
    if (!settled_ && timing_.Marks() + static_cast<int>(marks_.size()) >= kTrialMarks) trialPending_ = true;
}

bool CharacterReader::ElementMayHideIn(long long gapStart, double dots) const {
    // Where an element lost in the noise would lie: after the first dot of
    // the gap. Noise alone keeps the envelope near its noise level there; a
    // weak element lifts it a good part of the way to the signal level.
    const long long from = gapStart + std::lround(Dot());
    const long long to = std::min(next_, gapStart + std::lround((1 + dots) * Dot()));
    if (to <= from) return false;
    double sum = 0;
    for (long long i = from; i < to; ++i) {
        const EnvelopeFilter::Level& level = At(i).level;
        sum += (level.amplitude - level.noise) / std::max(level.signal - level.noise, 1e-12f);
    }
    return sum / static_cast<double>(to - from) > kHiddenElementLevel;
}

void CharacterReader::CheckGap(long long index) {
    if (lastMarkEnd_ < 0) return;
    const double gap = static_cast<double>(index - lastMarkEnd_);
    if (!marks_.empty() && gap >= kCharacterGap * Dot()) {
        // A gap that may hide a lost dot is held open a little longer: if a
        // mark follows soon, the character may go on.
        if (!holding_ && settled_ && splits_.size() < kMostSplits && ElementMayHideIn(lastMarkEnd_, 1))
            holding_ = true;
        // Inside a frame's group, where no word gap is due yet, a gap may
        // hide a lost dash too.
        const bool groupGoesOn = hexLeft_ > 0 && word_.size() + 1 < groupWidth_;
        const double longest =
            groupGoesOn && holding_ && ElementMayHideIn(lastMarkEnd_, 3) ? kHeldDashGap : kHeldGap;
        if (!holding_ || gap >= longest * Dot()) FinishCharacter();
    }
    if (!settled_ || speedOnly_) return;
    if (gap >= kWordGap * Dot() && !wordGapSent_ && marks_.empty()) {
        wordGapSent_ = true;
        EmitCharacter(' ', lastMarkEnd_, lastMarkEnd_);
    }
    if ((!line_.empty() || !held_.empty()) && gap >= std::max(kLineGapDots * Dot(), kLineGapSeconds * rate_))
        EmitLine();
}

CharacterMatcher::Choice CharacterReader::Match(long long from, long long to, std::size_t ahead) {
    decisions_.clear();
    for (long long i = from; i < to; ++i) decisions_.push_back(Decision(At(i)));
    const std::string_view candidates =
        static_cast<std::size_t>(hexLeft_) > ahead ? MorseTable::HexDigits() : MorseTable::Alphabet();
    // A line nearly always opens with the marker: its next letter is
    // favoured by the evidence of a dot's worth of clean key-down, which
    // tips a close call and no more.
    char favoured = 0;
    const std::size_t at = lineLetters_.size() + ahead;
    if (hexLeft_ == 0 && at < kMarker.size() && kMarker.starts_with(lineLetters_)) favoured = kMarker[at];
    const EnvelopeFilter::Level& level = At(to - 1).level;
    const double bonus =
        kFavour * std::max(0.0f, level.signal - EnvelopeFilter::Threshold(level.signal, level.noise)) * Dot();
    return matcher_.Best(decisions_, Dot(), candidates, favoured, bonus);
}

void CharacterReader::FinishCharacter() {
    const long long start = marks_.front().first;
    const long long end = marks_.back().second;
    // The speed learns from every mark and every gap before it.
    if (lastCharacterEnd_ >= 0) timing_.AddGap(static_cast<double>(start - lastCharacterEnd_) / rate_);
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        if (i > 0) timing_.AddGap(static_cast<double>(marks_[i].first - marks_[i - 1].second) / rate_);
        timing_.AddMark(static_cast<double>(marks_[i].second - marks_[i].first) / rate_);
    }
    const std::vector<std::size_t> splits = std::move(splits_);
    splits_.clear();
    const std::vector<std::pair<long long, long long>> marks = std::move(marks_);
    marks_.clear();
    holding_ = false;
    lastCharacterEnd_ = end;
    if (!settled_) {
        if (timing_.Settled()) replayPending_ = true;
        return;
    }
    if (speedOnly_) return;
    // The stretch matched reaches two dots either side of the marks: an
    // element lost in the noise, as a last dot in the gap after them, lies a
    // dot or more out, and a reading that takes it in competes only where
    // there is room for it.
    const long long margin = std::lround(kMatchMarginDots * Dot());
    const long long from = std::max({start - margin, next_ - static_cast<long long>(history_.size()), 0LL});
    const long long to = std::min(end + margin, next_);
    // One character over the whole, or one more at each held gap taken as
    // a gap between characters: every choice covers the same stretch, so
    // the sums of the matcher's scores compare.
    struct Part {
        CharacterMatcher::Choice choice;
        std::size_t first, last;  // marks
    };
    std::vector<Part> best;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (unsigned chosen = 0; chosen < (1u << splits.size()); ++chosen) {
        std::vector<Part> parts;
        double score = 0;
        std::size_t firstMark = 0;
        long long partFrom = from;
        for (std::size_t i = 0; i <= splits.size(); ++i) {
            if (i < splits.size() && !(chosen & (1u << i))) continue;
            const std::size_t lastMark = i < splits.size() ? splits[i] - 1 : marks.size() - 1;
            const long long partTo =
                i < splits.size() ? (marks[lastMark].second + marks[lastMark + 1].first) / 2 : to;
            const CharacterMatcher::Choice choice = Match(partFrom, partTo, parts.size());
            score += choice.score;
            parts.push_back({choice, firstMark, lastMark});
            firstMark = lastMark + 1;
            partFrom = partTo;
        }
        if (score > bestScore) {
            bestScore = score;
            best = std::move(parts);
        }
    }
    for (const Part& part : best) {
        if (part.choice.text == 0) continue;
        EmitCharacter(part.choice.text, marks[part.first].first, marks[part.last].second,
                      part.first == part.last, Confidence(part.choice, marks[part.last].second));
    }
}

std::size_t CharacterReader::GroupWidth(int digit) {
    // The widths of the frame's groups after the marker.
    static constexpr std::array<int, 11> kWidths{2, 2, 2, 2, 2, 4, 4, 2, 2, 2, 2};
    int start = 0;
    for (int width : kWidths) {
        if (digit < start + width) return static_cast<std::size_t>(start + width - digit);
        start += width;
    }
    return 0;
}

bool CharacterReader::LooksLikeMarker(std::string_view text) {
    // The end of the text one edit (a character changed, lost or added) or
    // none away from the marker; not when it ends in a digit, as the call
    // "ZORV1" does.
    if (text.empty() || (text.back() >= '0' && text.back() <= '9')) return false;
    for (std::size_t length = kMarker.size() - 1; length <= kMarker.size() + 1 && length <= text.size();
         ++length) {
        const std::string_view end = text.substr(text.size() - length);
        std::size_t head = 0;
        while (head < end.size() && head < kMarker.size() && end[head] == kMarker[head]) ++head;
        std::size_t tail = 0;
        while (tail < end.size() - head && tail < kMarker.size() - head &&
               end[end.size() - 1 - tail] == kMarker[kMarker.size() - 1 - tail])
            ++tail;
        // What is left between the matching head and tail: at most one
        // character on either side.
        if (end.size() - head - tail <= 1 && kMarker.size() - head - tail <= 1) return true;
    }
    return false;
}

float CharacterReader::Confidence(const CharacterMatcher::Choice& choice, long long end) const {
    // How far the best reading's score stands above the next best, against
    // what a dot of clean key-down scores: a reading that a part of one
    // element would overturn is in doubt.
    if (!std::isfinite(choice.runnerUpScore)) return 1;
    const EnvelopeFilter::Level& level = At(end).level;
    const double dot = std::max(1e-12, static_cast<double>(level.signal - level.noise) * Dot());
    const double margin = (choice.score - choice.runnerUpScore) / dot;
    return static_cast<float>(1 - std::exp(-margin / kConfidenceScale));
}

void CharacterReader::EmitCharacter(char text, long long start, long long end, bool lone, float confidence) {
    CwCharacter character;
    character.seconds = clock_(At(start).position);
    character.endSeconds = clock_(At(end).position);
    character.text = text;
    character.confidence = confidence;
    if (!held_.empty()) {
        // A lone mark held back: what follows it decides.
        held_.push_back(character);
        if (text == ' ') {
            wordGapSent_ = true;
            return;
        }
        // Held at a line's start and followed by the marker's first letter,
        // it was a burst of noise in the pause before a frame: the frame's
        // line starts with its marker.
        if (lineLetters_.empty() && text == kMarker.front()) held_.erase(held_.begin(), held_.end() - 1);
        for (const CwCharacter& c : held_) Deliver(c);
        held_.clear();
        return;
    }
    // Inside a frame, a single mark after a group already whole is what a
    // noise burst in the gap between groups looks like: dropped.
    if (lone && hexLeft_ > 0 && word_.size() >= groupWidth_) return;
    // A single mark alone where no text is due (opening a line, or after a
    // frame's last digit) is what a noise burst in a pause looks like: it is
    // handed over only once more text follows it before the line ends.
    if (lone && (lineLetters_.empty() || frameDone_)) {
        held_.push_back(character);
        wordGapSent_ = false;
        return;
    }
    Deliver(character);
}

void CharacterReader::Deliver(const CwCharacter& character) {
    const char text = character.text;
    if (text == ' ') {
        // "ZORV" as a word of its own starts a frame: 26 hex digits follow
        // ("de zorv1" is not one). At the start of a line, a marker read
        // with one character wrong, lost or added counts too: the frame's
        // digits are then still read as digits.
        // The marker's first letters alone, though, stand for a marker
        // whose last letter is still to come: its first element lost in
        // the noise stretches the gap before it into a word gap. That letter
        // is read next, favoured as the marker's.
        if (hexLeft_ == 0 &&
            (word_ == kMarker ||
             (lineLetters_.size() <= kMarker.size() + 2 && LooksLikeMarker(lineLetters_))) &&
            lineLetters_ != kMarker.substr(0, kMarker.size() - 1))
            hexLeft_ = kFrameDigits;
        word_.clear();
        groupWidth_ = GroupWidth(kFrameDigits - hexLeft_);
    } else {
        if (line_.empty()) lineSeconds_ = character.seconds;
        wordGapSent_ = false;
        if (hexLeft_ > 0 && --hexLeft_ == 0) {
            frameDone_ = true;
            lastFrameEnd_ = next_;
        }
        word_ += text;
        lineLetters_ += text;
    }
    line_ += text;
    lineConfidence_.push_back(character.confidence);
    if (handlers_.character) handlers_.character(character);
}

void CharacterReader::EmitLine() {
    held_.clear();
    frameDone_ = false;
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    lineConfidence_.resize(line_.size());
    if (!line_.empty() && handlers_.line) handlers_.line(CwLine{lineSeconds_, line_, lineConfidence_});
    line_.clear();
    lineConfidence_.clear();
    word_.clear();
    lineLetters_.clear();
    hexLeft_ = 0;
    groupWidth_ = 0;
    wordGapSent_ = true;
}

void CharacterReader::Settle(bool trial) {
    // Read the kept envelope again from the start, now at the right speed.
    // The speed first read may rest on noise read as marks before the
    // signal's level was known; the filtered-again envelope has none, so
    // the speed is read again from it alone (twice, as the cutting into
    // characters depends on the speed) before the characters are. A trial
    // goes on to the characters only if the few marks read again give a
    // speed to trust (MorseTiming::Provisional); if not, reading goes on
    // unsettled, and the characters wait.
    replayPending_ = false;
    trialPending_ = false;
    settled_ = true;
    const MorseTiming before = timing_;
    // A trial's first reading is through the short first filter, not one
    // matched to a speed the first reading may have got wrong.
    if (trial) timing_ = MorseTiming(kTrialDotSeconds);
    for (int pass = 0; pass < kSpeedPasses; ++pass) {
        timing_.Clear();
        Replay(true);
    }
    if (trial && !timing_.Provisional()) {
        // The speed read goes on from the first reading's: one read again
        // through a filter of the wrong length would only lead further off.
        timing_ = before;
        settled_ = false;
        return;
    }
    Replay(false);
}

void CharacterReader::Replay(bool speedOnly) {
    speedOnly_ = speedOnly;
    keyDown_ = false;
    lastMarkEnd_ = -1;
    lastCharacterEnd_ = -1;
    marks_.clear();
    splits_.clear();
    holding_ = false;
    Refilter();
    for (long long index = replayFrom_; index < next_; ++index) Process(index);
    if (speedOnly && !marks_.empty()) FinishCharacter();
    speedOnly_ = false;
}

void CharacterReader::Refilter() {
    // A filter of the length the speed calls for, run over the kept blocks
    // from a little before the replay's start, with the levels reached by
    // now (the noise level after seconds of averaging, the signal level
    // holding for the moments before it was known too).
    EnvelopeFilter filter(rate_, KeyingDetector::kLongestAverageSeconds);
    const std::size_t length = filter.LengthFor(timing_.DotSeconds());
    const long long oldest = std::max(0LL, next_ - static_cast<long long>(history_.size()));
    const long long from = std::max(oldest, replayFrom_ - static_cast<long long>(length));
    const Sample& last = At(next_ - 1);
    filter.SetLength(last.length);
    filter.SetLevels(last.level.noise, last.level.signal);
    filter.SetLength(length);
    TurnBackEarlyBlocks(from);
    for (long long index = from; index < next_; ++index) {
        Sample& sample = history_[static_cast<std::size_t>(index) % history_.size()];
        sample.level = filter.Push(sample.main, sample.references);
        sample.position = sample.blockPosition - (static_cast<double>(length) - 1) / 2 * blockSamples_;
        sample.length = static_cast<std::uint16_t>(length);
    }
}

bool CharacterReader::DriftKnown() const {
    // The blocks mixed down before the tone was followed are turned back
    // once only, along the drift known by then: not before it is fitted.
    const long long oldest = std::max(0LL, next_ - static_cast<long long>(history_.size()));
    long long anchor = oldest;
    while (anchor < next_ && At(anchor).early) ++anchor;
    return anchor == oldest || next_ - anchor > std::lround(kDriftFitSeconds * rate_);
}

void CharacterReader::TurnBackEarlyBlocks(long long from) {
    // The blocks mixed down before the tone was followed were mixed at the
    // tone found at that moment, while a drifting tone was elsewhere: their
    // phase turns at the difference. Counted back from a block mixed at the
    // followed tone, along the drift known by now, the turn is taken out, so
    // that the coherent average adds them up again. Once only.
    long long anchor = from;
    while (anchor < next_ && At(anchor).early) ++anchor;
    if (anchor == from || anchor == next_) return;
    // The tracker fits the drift only after its first readings: the first
    // blocks after the tone was found may be off as well.
    const long long followed = anchor;
    anchor = std::min(next_ - 1, anchor + std::lround(kDriftFitSeconds * rate_));
    // The drift to count back along: of those near the tracker's now and near
    // its median over the second half of those seconds (fitted by then), the
    // one that adds the blocks up best. A few hertz per second off puts the
    // first characters, seconds back, off the tone; and the tracker's drift
    // now may carry a bend made since (a turn of the rate, or a frame read a
    // bin off) back over seconds it says nothing of.
    std::vector<float> drifts;
    for (long long index = (followed + anchor) / 2; index <= anchor; ++index)
        drifts.push_back(At(index).driftHz);
    std::nth_element(drifts.begin(), drifts.begin() + static_cast<std::ptrdiff_t>(drifts.size() / 2),
                     drifts.end());
    double drift = 0;
    double bestPower = -1;
    for (const double centre : {static_cast<double>(drifts[drifts.size() / 2]), drift_()}) {
        for (int step = -kDriftSteps; step <= kDriftSteps; ++step) {
            const double trial = centre + step * kDriftStepHz;
            const double power = TurnBack(from, anchor, {trial, from, trial}, false);
            if (power > bestPower) {
                bestPower = power;
                drift = trial;
            }
        }
    }
    // The rate may have turned in those seconds too (the tone was found
    // late, a while into the transmission): before a turn, the tone ran at
    // another rate. A turn is taken where it adds the blocks up clearly better.
    Track track{drift, from, drift};
    const double single = bestPower;
    for (long long turnAt = anchor - std::lround(kTurnStepSeconds * rate_); turnAt > from;
         turnAt -= std::lround(kTurnStepSeconds * rate_)) {
        for (int step = -kTurnSteps; step <= kTurnSteps; ++step) {
            if (step == 0) continue;
            const Track trial{drift, turnAt, drift + step * kTurnStepHz};
            const double power = TurnBack(from, anchor, trial, false);
            if (power > bestPower && power > kTurnGain * single) {
                bestPower = power;
                track = trial;
            }
        }
    }
    TurnBack(from, anchor, track, true);
}

double CharacterReader::TurnBack(long long from, long long anchor, const Track& track, bool apply) {
    const Sample& first = At(anchor);
    const double turnSeconds =
        (At(track.turnAt).blockPosition - first.blockPosition) / (blockSamples_ * rate_);
    const std::size_t length = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(Dot())));
    double phase = 0;
    double power = 0;
    std::complex<double> sum = 0;
    turned_.clear();
    for (long long index = anchor - 1; index >= from; --index) {
        Sample& sample = history_[static_cast<std::size_t>(index) % history_.size()];
        const double seconds = (sample.blockPosition - first.blockPosition) / (blockSamples_ * rate_);
        const double lineHz = index >= track.turnAt ? first.mixedHz + track.drift * seconds
                                                    : first.mixedHz + track.drift * turnSeconds +
                                                          track.earlierDrift * (seconds - turnSeconds);
        phase -= 2 * std::numbers::pi * (lineHz - sample.mixedHz) / rate_;
        const std::complex<float> turn =
            std::polar(1.0f, static_cast<float>(-std::fmod(phase, 2 * std::numbers::pi)));
        if (apply) {
            sample.main *= turn;
            sample.early = false;
            continue;
        }
        turned_.push_back(sample.main * turn);
        sum += std::complex<double>(turned_.back());
        if (turned_.size() > length) sum -= std::complex<double>(turned_[turned_.size() - 1 - length]);
        power += std::norm(sum);
    }
    return power;
}

void CharacterReader::Finish() {
    if (!settled_) Settle(false);
    if (keyDown_) {
        keyDown_ = false;
        OnMark(markStart_, next_ - 1);
    }
    if (!marks_.empty()) FinishCharacter();
    EmitLine();
}
