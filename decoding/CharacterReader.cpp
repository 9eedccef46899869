/*
 * Turns the stream of key-envelope samples into characters, word blanks and lines, handed to the
 * caller's handlers. Each pushed sample is kept in a ring of recent history, compared with its
 * threshold (with hysteresis) to find marks, and a gap of two dots closes a character, whose
 * stretch of decisions the matcher weighs. Until the timing settles, nothing is emitted. Once it
 * settles, Settle refilters the kept blocks at the learned dot length, undoes the tone-drift phase
 * and replays them from a quiet starting point, so the first characters are read like the rest.
 * Finish flushes the open mark, character and line.
 */
#include "decoding/CharacterReader.h"

#include "decoding/KeyingDetector.h"
#include "decoding/MorseTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The history is sized from this in the constructor, so it bounds how far back a replay can reach.
// At 500 blocks per second it holds 6000 samples.
constexpr double kHistorySeconds = 12;
// Hysteresis around the threshold, as a share of it.
constexpr float kHysteresis = 0.1f;
// Marks shorter than this share of a dot are noise; gaps shorter are dips.
constexpr double kShortestMark = 0.35;
// Used in OnMark: a gap shorter than this share of a dot joins the new mark onto the last one.
constexpr double kShortestGap = 0.3;
// A steady tone this many dots long is a carrier, not Morse.
constexpr double kLongestMark = 12;
// These limits are in dots. CheckGap turns them into blocks through Dot(), so they follow the
// learned speed.
constexpr double kCharacterGap = 2.0;
constexpr double kWordGap = 5.0;
constexpr double kLineGapDots = 14;
// The line gap is the larger of the two limits. At 500 blocks per second and a 30-block dot, 14
// dots is 420 blocks, so the 500 blocks of one second win.
constexpr double kLineGapSeconds = 1.0;
constexpr std::string_view kMarker = "ZORV";
constexpr int kFrameDigits = 26;
// Until the speed is read, the dot is taken to be this long.
constexpr double kFirstDotSeconds = 1.2 / 20;

}  // namespace

CharacterReader::CharacterReader(double envelopeRate, int blockSamples, Clock clock, ToneLine toneLine,
                                 const CwDecoder::Handlers& handlers)
    : rate_(envelopeRate), blockSamples_(blockSamples), clock_(std::move(clock)),
      toneLine_(std::move(toneLine)), handlers_(handlers), timing_(kFirstDotSeconds) {
    // Every index is used modulo this size (see At), so an index older than the size reads
    // whatever newer sample now occupies its slot.
    history_.resize(static_cast<std::size_t>(kHistorySeconds * rate_));
}

void CharacterReader::Push(const KeyingDetector::Output& envelope) {
    const long long index = next_++;
    // Indices grow without limit, and the slot is reused once the ring wraps.
    Sample& sample = history_[static_cast<std::size_t>(index) % history_.size()];
    sample.level = envelope.level;
    sample.position = envelope.position;
    sample.main = envelope.main;
    sample.reference = envelope.reference;
    sample.blockPosition = envelope.blockPosition;
    sample.mixedHz = static_cast<float>(envelope.mixedHz);
    // This inverts the centring done in Refilter. If the block position is 70 samples ahead and a
    // block is 10 samples, 2·70/10+1 gives a filter length of 15 blocks.
    sample.length = static_cast<std::uint16_t>(
        std::lround(2 * (envelope.blockPosition - envelope.position) / blockSamples_ + 1));
    // Before settling, the replay start moves to the newest sample whenever the key is up and the
    // old start has left the ring. Only when no quiet moment came is it clamped to the oldest kept
    // sample.
    if (!settled_) {
        // Keep the start of the reading within the history, at a quiet place.
        const long long oldest = next_ - static_cast<long long>(history_.size()) + 1;
        if (replayFrom_ < oldest && !keyDown_) replayFrom_ = next_ - 1;
        if (replayFrom_ < oldest) replayFrom_ = oldest;
    }
    // Process can set replayPending_ through FinishCharacter. Settling right after it makes the
    // replay include this sample.
    Process(index);
    if (replayPending_) Settle();
}

// A positive value means the envelope is above its unhysteresised threshold; the matcher receives
// these margins, not on/off bits.
float CharacterReader::Decision(const Sample& sample) {
    return sample.level.amplitude - EnvelopeFilter::Threshold(sample.level.signal, sample.level.noise);
}

void CharacterReader::Process(long long index) {
    const Sample& sample = At(index);
    // With a threshold of 1.0, the key goes down only above 1.1 and comes up only below 0.9, so a
    // level hovering near the threshold does not chatter.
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
    // Gaps are measured only while the key is up. During a mark, nothing closes a character.
    if (!keyDown_) CheckGap(index);
}

void CharacterReader::OnMark(long long start, long long end) {
    const double length = static_cast<double>(end - start);
    // At a 30-block dot, marks under 10.5 blocks are dropped. Marks over 360 blocks close any
    // pending character and only move the gap origin.
    if (length < kShortestMark * Dot()) return;
    if (length > kLongestMark * Dot()) {
        if (!marks_.empty()) FinishCharacter();
        lastMarkEnd_ = end;
        return;
    }
    // A short dip inside a fading mark is bridged. At a 30-block dot, a gap under 9 blocks extends
    // the previous mark instead of starting a new one.
    if (!marks_.empty() && static_cast<double>(start - marks_.back().second) < kShortestGap * Dot())
        marks_.back().second = end;
    else marks_.emplace_back(start, end);
    lastMarkEnd_ = end;
}

void CharacterReader::CheckGap(long long index) {
    // Until the first mark ends there is no gap to measure.
    if (lastMarkEnd_ < 0) return;
    const double gap = static_cast<double>(index - lastMarkEnd_);
    // A character closes even while unsettled, because that is how the timing learns. Blanks and
    // lines wait for settling.
    if (!marks_.empty() && gap >= kCharacterGap * Dot()) FinishCharacter();
    if (!settled_) return;
    if (gap >= kWordGap * Dot() && !wordGapSent_) {
        wordGapSent_ = true;
        EmitCharacter(' ', lastMarkEnd_, lastMarkEnd_);
    }
    // Nothing ends an empty line, so a long silence between lines does not emit an empty one.
    if (!line_.empty() && gap >= std::max(kLineGapDots * Dot(), kLineGapSeconds * rate_)) EmitLine();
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
    marks_.clear();
    lastCharacterEnd_ = end;
    if (!settled_) {
        // While unsettled, characters only feed the timing. Settling is deferred to Push so the
        // replay does not run from inside Process.
        if (timing_.Settled()) replayPending_ = true;
        return;
    }
    const double dot = Dot();
    // The window is widened by one dot each side, clipped to the samples still in the ring and to
    // those already pushed.
    const long long margin = std::lround(dot);
    const long long from = std::max({start - margin, next_ - static_cast<long long>(history_.size()), 0LL});
    const long long to = std::min(end + margin, next_);
    decisions_.clear();
    for (long long i = from; i < to; ++i) decisions_.push_back(Decision(At(i)));
    // Inside a frame, only hex digits are candidates.
    const std::string_view candidates = hexLeft_ > 0 ? MorseTable::HexDigits() : MorseTable::Alphabet();
    const CharacterMatcher::Choice choice = matcher_.Best(decisions_, dot, candidates);
    // A zero choice means no character matched, and nothing is emitted.
    if (choice.text == 0) return;
    EmitCharacter(choice.text, start, end);
}

void CharacterReader::EmitCharacter(char text, long long start, long long end) {
    CwDecoder::Character character;
    character.seconds = clock_(At(start).position);
    character.endSeconds = clock_(At(end).position);
    character.text = text;
    if (text == ' ') {
        // "ZORV" as a word of its own starts a frame: 26 hex digits follow.
        // ("de zorv1" is not one.)
        if (word_ == kMarker) hexLeft_ = kFrameDigits;
        word_.clear();
    } else {
        // A line's time is that of its first non-blank character.
        if (line_.empty()) lineSeconds_ = character.seconds;
        wordGapSent_ = false;
        // Each emitted non-blank character uses up one frame digit, until hexLeft_ reaches zero
        // and the full alphabet returns.
        if (hexLeft_ > 0) --hexLeft_;
        word_ += text;
    }
    line_ += text;
    if (handlers_.character) handlers_.character(character);
}

void CharacterReader::EmitLine() {
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    if (!line_.empty() && handlers_.line) handlers_.line(CwDecoder::Line{lineSeconds_, line_});
    line_.clear();
    word_.clear();
    hexLeft_ = 0;
    // Set to true so that silence after a line gives no leading blank on the next one.
    wordGapSent_ = true;
}

void CharacterReader::Settle() {
    // Read the kept envelope again from the start, now at the right speed.
    replayPending_ = false;
    settled_ = true;
    keyDown_ = false;
    lastMarkEnd_ = -1;
    lastCharacterEnd_ = -1;
    marks_.clear();
    Refilter();
    for (long long index = replayFrom_; index < next_; ++index) Process(index);
}

void CharacterReader::Refilter() {
    // A filter of the length the speed calls for, run over the kept blocks
    // from a little before the replay's start, with the levels reached by
    // now: the signal level holds for the moments before it was known too.
    EnvelopeFilter filter(rate_, KeyingDetector::kLongestAverageSeconds);
    // The new filter reaches back one filter length before the replay start, so it has filled by
    // the time the replay begins.
    const std::size_t length = filter.LengthFor(timing_.DotSeconds());
    const long long oldest = std::max(0LL, next_ - static_cast<long long>(history_.size()));
    const long long from = std::max(oldest, replayFrom_ - static_cast<long long>(length));
    const Sample& first = At(from);
    filter.SetLength(first.length);
    filter.SetLevels(first.level.noise, At(next_ - 1).level.signal);
    filter.SetLength(length);
    const double blockSeconds = 1 / rate_;
    double phase = 0;
    for (long long index = from; index < next_; ++index) {
        Sample& sample = history_[static_cast<std::size_t>(index) % history_.size()];
        // The difference between the tone now known and the frequency the block was mixed at
        // accumulates as phase. At 10 Hz and 500 blocks per second, it turns 0.126 rad per block,
        // which is rotated back out.
        const double errorHz = toneLine_(sample.blockPosition) - sample.mixedHz;
        phase = std::fmod(phase + 2 * std::numbers::pi * errorHz * blockSeconds, 2 * std::numbers::pi);
        sample.main *= std::polar(1.0f, static_cast<float>(-phase));
        sample.level = filter.Push(sample.main, sample.reference);
        // Each sample is centred on its filter window: the block position, back by half the new
        // length in work-rate samples.
        sample.position = sample.blockPosition - (static_cast<double>(length) - 1) / 2 * blockSamples_;
        sample.length = static_cast<std::uint16_t>(length);
    }
}

void CharacterReader::Finish() {
    // If the audio ends before the speed settles, the kept envelope is still read at whatever
    // speed was learned.
    if (!settled_) Settle();
    if (keyDown_) {
        keyDown_ = false;
        // A mark still open at the end closes at the last pushed sample.
        OnMark(markStart_, next_ - 1);
    }
    if (!marks_.empty()) FinishCharacter();
    EmitLine();
}
