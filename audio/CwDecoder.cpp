#include "audio/CwDecoder.h"

#include "audio/CharacterReader.h"
#include "audio/Decimator.h"
#include "audio/KeyingDetector.h"
#include "audio/ToneTracker.h"

#include <algorithm>
#include <cmath>

namespace {

// Feed works through the audio in pieces of this many samples, so that its
// buffers stay small whatever count it is given.
constexpr std::size_t kPiece = 4096;
// Finish pushes this much silence through the filters, so that the end of
// the last element comes out of them.
constexpr double kFlushSeconds = 0.3;
// How much audio before the tone is found is read once it is.
constexpr double kWaitSeconds = 2.0;
// How much audio is read again at a stronger tone elsewhere once it takes
// over: it has stood out for 1.5 s by then, and its long average took a while
// to rise before that. Not much more: under a drift whose rate turns, audio
// from further back, mixed down at the tone now, reads as junk.
constexpr double kAgainSeconds = 3.0;
static_assert(kAgainSeconds >= kWaitSeconds, "the audio kept holds what waits for the tone");
// The largest sample magnitude read; see State::Feed.
constexpr float kLimit = 1e6f;
constexpr double kFirstFilterSeconds = 0.04;
// How far the tracker reads ahead of the detector: two of its frame steps, so
// that a drift that turned in a gap has bent its line (KeyingDetector needs
// the tone to a few hertz) before the next element is mixed down. It adds as
// much to the delay of every character; a listener waits a third of a second
// at 20 wpm, most of it the gap that ends a character.
constexpr double kLookaheadSeconds = 0.064;
// The tone stays where a frame has ended for this long, against a stronger
// tone elsewhere: longer than the beacon's pauses between frames, in which
// a station keying nearby would otherwise take the tone over and the next
// frame's first characters would be read from it.
constexpr double kHeldSeconds = 10;

// Below the lowest rate, the tone tracker's band would reach past the end of
// its FFT; from the lowest rate up, the work rate is that rate or 8 kHz and more.
static_assert(CwDecoder::kLowestSampleRate >= ToneTracker::kLowestWorkRate);

}  // namespace

// The chain: Decimator (to 8-16 kHz) -> ToneTracker (FFT, where the tone is)
// and KeyingDetector (mixed down at the tone, the envelope) -> CharacterReader
// (marks, speed, characters, lines).
struct CwDecoder::State {
    State(int sampleRate, const Handlers& handlers)
        : rate(sampleRate), handlers(handlers), decimator(sampleRate), tracker(decimator.OutputRate()),
          detector(decimator.OutputRate()), reader(MakeReader()),
          kept(static_cast<std::size_t>(kAgainSeconds * decimator.OutputRate())),
          waitLimit(static_cast<std::size_t>(kWaitSeconds * decimator.OutputRate())) {}

    CharacterReader MakeReader() {
        return CharacterReader(
            detector.OutputRate(), detector.Factor(),
            // A mark keyed from the first sample is placed at the centre of
            // the average that crossed the threshold, which may lie before
            // it: the audio has no earlier time.
            [this](double position) { return std::max(0.0, decimator.InputPosition(position) / rate); },
            [this] { return tracker.DriftHzPerSecond(); }, handlers);
    }
    // The tracker has jumped to a stronger tone: read the last seconds again at it.
    void ReadAgain();

    void Feed(const float* samples, std::size_t count);
    // Hands the audio on to Detect or Wait, kLookaheadSeconds behind the tracker.
    void Delay(const float* samples, std::size_t count);
    // Keeps the audio, then mixes it down.
    void Detect(const float* samples, std::size_t count);
    void Mix(const float* samples, std::size_t count);
    void Keep(const float* samples, std::size_t count);
    // The tracker's line, back where the delayed audio is.
    double MixHz() const { return tracker.ToneHz() - tracker.DriftHzPerSecond() * kLookaheadSeconds; }
    void Wait(const float* samples, std::size_t count);
    void ReadWaiting();
    void Row();
    // The tracker's tone with the detector's fine correction.
    double ToneHz() const { return tracker.ToneHz() > 0 ? tracker.ToneHz() + detector.CorrectionHz() : 0; }

    int rate;
    Handlers handlers;
    Decimator decimator;
    ToneTracker tracker;
    KeyingDetector detector;
    CharacterReader reader;
    std::vector<float> clean = std::vector<float>(kPiece);  // a piece of the input, within full scale
    std::vector<float> work;
    std::vector<float> kept;  // ring: the last of the work-rate audio handed on
    std::size_t keptEnd = 0;  // where the next sample goes
    std::size_t keptCount = 0;
    // The newest kept samples not read yet: while the tone is first looked
    // for (at most waitLimit of them), or to be read again at a new one.
    std::size_t waitingCount = 0;
    std::size_t waitLimit;
    int jumps = 0;
    CwDecoder::SpectrumRow row;
    const std::size_t lookahead =
        static_cast<std::size_t>(std::lround(kLookaheadSeconds * decimator.OutputRate()));
    std::vector<float> delayed;  // the work-rate audio the detector has yet to read
};

void CwDecoder::State::Feed(const float* samples, std::size_t count) {
    while (count > 0) {
        const std::size_t piece = std::min(count, kPiece);
        // Samples past full scale are clipped, as a sound card would clip
        // them, and one that is no number at all (a float file may hold NaN
        // or infinity) is read as silence: either would otherwise swamp the
        // running levels and averages, and one bad sample would end the
        // decoding of everything after it.
        for (std::size_t i = 0; i < piece; ++i) {
            const float s = samples[i];
            clean[i] = std::isfinite(s) ? std::clamp(s, -kLimit, kLimit) : 0.0f;
        }
        work.clear();
        decimator.Push(clean.data(), piece, work);
        samples += piece;
        count -= piece;
        const float* at = work.data();
        std::size_t left = work.size();
        while (left > 0) {
            // Up to the end of the tracker's frame: the tone stays as it is
            // until then, and the tracker learns the key's state as the
            // reader has it at that end, whatever pieces the audio comes in.
            const std::size_t taken = std::min(left, tracker.UntilFrame());
            Delay(at, taken);
            tracker.SetKeyDown(reader.KeyDown());
            tracker.SetHeld(reader.FrameWithin(kHeldSeconds));
            tracker.Push(at, taken);
            if (tracker.Jumps() != jumps) {
                jumps = tracker.Jumps();
                // Inside a frame, the tone found again is the beacon's own,
                // lost for a moment: the frame's reading goes on.
                if (!reader.InFrame()) ReadAgain();
            }
            if (tracker.FrameDone() && handlers.spectrum) Row();
            at += taken;
            left -= taken;
        }
    }
}

void CwDecoder::State::Delay(const float* samples, std::size_t count) {
    // The tracker reads the audio as it comes; the detector mixes it down a
    // little later, so that a turn of the drift in a gap, which the tracker
    // sees only in the next element's first frames, is known by the time the
    // detector mixes that element down.
    delayed.insert(delayed.end(), samples, samples + count);
    if (delayed.size() <= lookahead) return;
    const std::size_t due = delayed.size() - lookahead;
    if (tracker.ToneHz() > 0) {
        // The tone is found: read the audio that waited for it.
        if (waitingCount > 0) ReadWaiting();
        Detect(delayed.data(), due);
    } else {
        Wait(delayed.data(), due);
    }
    delayed.erase(delayed.begin(), delayed.begin() + static_cast<std::ptrdiff_t>(due));
}

void CwDecoder::State::Keep(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        kept[keptEnd] = samples[i];
        keptEnd = (keptEnd + 1) % kept.size();
    }
    keptCount = std::min(keptCount + count, kept.size());
}

void CwDecoder::State::Detect(const float* samples, std::size_t count) {
    Keep(samples, count);
    Mix(samples, count);
}

void CwDecoder::State::Mix(const float* samples, std::size_t count) {
    // Until the speed is read, a filter of 40 ms: a dot at 40 wpm (30 ms)
    // still stands out of it, and at slower speeds it loses less than a
    // shorter one would.
    KeyingDetector::Output output;
    while (count > 0) {
        detector.SetDotSeconds(reader.Settled() ? reader.DotSeconds() : kFirstFilterSeconds);
        std::size_t taken = 0;
        if (detector.Push(samples, count, MixHz(), output, taken)) reader.Push(output);
        samples += taken;
        count -= taken;
    }
}

void CwDecoder::State::ReadAgain() {
    // What was read at the old tone ends its line; the reading starts anew at
    // the new one, from the audio detected in the last seconds, as when the
    // tone is first found: the first characters keyed there are read at it.
    reader.Finish();
    const long long position = detector.Position();
    detector = KeyingDetector(decimator.OutputRate());
    detector.Skip(static_cast<std::size_t>(position) - keptCount);
    reader = MakeReader();
    waitingCount = keptCount;
}

void CwDecoder::State::Wait(const float* samples, std::size_t count) {
    // Keep the last seconds before the tone is found, so that the first
    // characters, keyed while the tracker was still making sure, are read
    // too; what falls out of that time passes unread.
    Keep(samples, count);
    waitingCount += count;
    if (waitingCount > waitLimit) {
        detector.Skip(waitingCount - waitLimit);
        waitingCount = waitLimit;
    }
}

void CwDecoder::State::ReadWaiting() {
    // The newest kept samples, in two pieces of the ring, oldest first.
    const std::size_t start = (keptEnd + kept.size() - waitingCount) % kept.size();
    const std::size_t first = std::min(waitingCount, kept.size() - start);
    detector.SetEarly(true);
    Mix(kept.data() + start, first);
    Mix(kept.data(), waitingCount - first);
    detector.SetEarly(false);
    waitingCount = 0;
}

void CwDecoder::State::Row() {
    row.seconds = decimator.InputPosition(tracker.FrameMiddle()) / rate;
    row.firstHz = tracker.FirstHz();
    row.binHz = tracker.BinHz();
    tracker.BandPowerDb(row.power);
    row.toneHz = ToneHz();
    row.keyDown = reader.KeyDown();
    handlers.spectrum(row);
}

std::string CwDecoder::RateProblem(int sampleRate) {
    const std::string rate = "sample rate " + std::to_string(sampleRate) + " Hz";
    if (sampleRate < kLowestSampleRate)
        return rate + " is too low: the tone band, up to " + std::to_string(int(ToneTracker::kHighestHz)) +
               " Hz, needs at least " + std::to_string(kLowestSampleRate) + " Hz";
    if (sampleRate > kHighestSampleRate)
        return rate + " is too high: the decoder takes at most " + std::to_string(kHighestSampleRate) +
               " Hz, the highest rate of common sound cards";
    return {};
}

CwDecoder::CwDecoder(int sampleRate) : rate_(sampleRate) {
    if (RateProblem(rate_).empty()) state_ = std::make_unique<State>(rate_, Handlers{});
}

CwDecoder::~CwDecoder() = default;

int CwDecoder::SampleRate() const { return rate_; }

void CwDecoder::Begin(const Handlers& handlers) {
    if (!state_) return;
    state_.reset();
    state_ = std::make_unique<State>(rate_, handlers);
}

void CwDecoder::Feed(const float* samples, std::size_t count) {
    if (state_) state_->Feed(samples, count);
}

void CwDecoder::Finish() {
    if (!state_) return;
    const std::vector<float> silence(static_cast<std::size_t>((kFlushSeconds + kLookaheadSeconds) * rate_),
                                     0.0f);
    state_->Feed(silence.data(), silence.size());
    state_->reader.Finish();
}

double CwDecoder::ToneHz() const { return state_ ? state_->ToneHz() : 0; }

double CwDecoder::WordsPerMinute() const {
    return state_ && state_->reader.Settled() ? 1.2 / state_->reader.DotSeconds() : 0;
}
