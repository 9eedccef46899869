#include "reading/FrameFinder.h"

#include "frame/FrameFormat.h"
#include "platform/Windows1252.h"
#include "reading/LineEnd.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qint64 kMSecsPerDay = 86400000;

// An ASCII control character: for the frame rule it ends a line (see
// FrameFinder.h), tab aside, which is a blank.
constexpr bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The bytes an idle track must look at: z and Z may begin a marker, CR, LF and
// the other control characters end a line (tab among them here, which costs a
// look and changes nothing), and every byte from 0x80 on goes to the UTF-8
// reading of the line. Anything else (blanks included) changes nothing while
// no frame is at hand.
constexpr std::array<bool, 256> kStops = [] {
    std::array<bool, 256> stops{};
    stops['z'] = stops['Z'] = true;
    for (int c = 0; c < 0x100; ++c)
        stops[c] = stops[c] || IsControl(static_cast<unsigned char>(c)) || c >= 0x80;
    return stops;
}();

// One ASCII character of a line other than CR and LF to a track.
void FeedAscii(FrameTrack& track, unsigned char c) {
    if (c == ' ' || c == '\t') track.Blank();
    else if (IsControl(c)) track.LineBreak();
    else track.Char(FrameFormat::UpperAscii(c));
}

// The first byte at or after `p` that kStops holds, or `end`. In a line
// already known to be Windows-1252 (`high` false) the bytes from 0x80 on are
// passed over too: no reading is left to decide there.
const char* FindStop(const char* p, const char* end, bool high) {
#if defined(__SSE2__)
    const __m128i small = _mm_set1_epi8('z');
    const __m128i capital = _mm_set1_epi8('Z');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    const __m128i del = _mm_set1_epi8(0x7F);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // min(v, 0x1F) == v holds for the bytes 0x00 to 0x1F.
        const __m128i control =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, lastControl), v), _mm_cmpeq_epi8(v, del));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, small), _mm_cmpeq_epi8(v, capital)), control);
        // The sign bit of each byte is set from 0x80 on.
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(high ? _mm_or_si128(hits, v) : hits));
        if (mask) return p + __builtin_ctz(mask);
    }
#endif
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (kStops[c] && (high || c < 0x80)) break;
    }
    return p;
}

// A character beyond ASCII as FrameFormat::Normalize makes it: upper-cased
// (which may give up to three characters), a slashed O read as zero. Blanks
// are ASCII, so none comes out.
struct Normalized {
    std::array<char16_t, 6> chars{};
    int size = 0;
};

Normalized NormalizeSlow(char32_t codePoint) {
    QString text = QString::fromUcs4(&codePoint, 1).toUpper();
    text.replace(QChar(u'\u00D8'), QChar(u'0'));
    Normalized n;
    n.size = static_cast<int>(std::min<qsizetype>(text.size(), static_cast<qsizetype>(n.chars.size())));
    for (int i = 0; i < n.size; ++i) n.chars[static_cast<std::size_t>(i)] = text[i].unicode();
    return n;
}

// Logs written in European languages use the two-byte range of UTF-8 and the
// upper half of Windows-1252, so those readings are made once.
constexpr char32_t kTableEnd = 0x800;

const Normalized& NormalizeCodePoint(char32_t codePoint, Normalized& scratch) {
    static const std::array<Normalized, kTableEnd> table = [] {
        std::array<Normalized, kTableEnd> t{};
        for (char32_t c = 0x80; c < kTableEnd; ++c) t[c] = NormalizeSlow(c);
        return t;
    }();
    if (codePoint < kTableEnd) return table[codePoint];
    scratch = NormalizeSlow(codePoint);
    return scratch;
}

}  // namespace

FrameFinder::FrameFinder() : tracks_{FrameTrack(&line_, &queues_[0]), FrameTrack(&line_, &queues_[1])} {}

void FrameFinder::Begin(FrameSink& frames) {
    frames_ = &frames;
    stopped_ = false;
    mark_.Reset();
    afterCr_ = false;
    phase_ = Phase::LineStart;
    stampSize_ = 0;
    line_ = FrameTrack::Line{};
    haveDate_ = false;
    lastDay_ = 0;
    lastMSecs_ = 0;
    utf8_.Reset();
    for (int i = 0; i < 2; ++i) {
        queues_[i].Clear();
        tracks_[i].Reset();
    }
    main_ = 0;
    dual_ = false;
    framesFound_ = 0;
    peakPending_ = 0;
    encodingCuts_ = 0;
    tail_.Reset();
    held_.clear();
    error_.clear();
}

void FrameFinder::Feed(const char* data, qsizetype size) {
    mark_.Feed(data, size, [this](const char* begin, const char* end) { Process(begin, end); });
}

void FrameFinder::Finish() {
    mark_.Finish([this](const char* begin, const char* end) { Process(begin, end); });
    if (!stopped_) {
        // The last line, which has no end mark, and the frame at hand.
        if (phase_ == Phase::Stamp) EndStamp(true);
        if (phase_ == Phase::Tailed) EndTailed();
        if (dual_) Decide(utf8_.Valid() ? main_ : 1 - main_);
        if (!stopped_) {
            Main().End();
            Drain();
        }
    }
    phase_ = Phase::LineStart;
    utf8_.Reset();
}

bool FrameFinder::Scan(QIODevice& in, FrameSink& frames) {
    Begin(frames);
    const qint64 capacity =
        in.isSequential() ? kChunkSize : std::clamp<qint64>(in.size() - in.pos() + 1, 16, kChunkSize);
    buffer_.resize(static_cast<std::size_t>(capacity));
    for (;;) {
        const qint64 got = in.read(buffer_.data(), capacity);
        if (got < 0) {
            error_ = in.errorString();
            return false;
        }
        if (got == 0) break;
        Feed(buffer_.data(), static_cast<qsizetype>(got));
        if (stopped_) return true;
    }
    Finish();
    return true;
}

void FrameFinder::Process(const char* p, const char* end) {
    while (p < end && !stopped_) {
        if (StepOverLfAfterCr(p, afterCr_)) continue;
        switch (phase_) {
        case Phase::LineStart: {
            // Blanks before a stamp, or before the text, change nothing.
            while (p < end && *p == ' ') ++p;
            if (p == end) return;
            const char c = *p;
            if (c == 'R' || c == 'T' || (c >= '0' && c <= '9')) {
                phase_ = Phase::Stamp;
                stampSize_ = 0;
            } else {
                SetLineTime({});
                phase_ = Phase::Text;
            }
            break;
        }
        case Phase::Stamp:
            while (p < end && stampSize_ < TimeStamp::kMaxLength && *p != '\r' && *p != '\n') {
                stamp_[static_cast<std::size_t>(stampSize_++)] = *p++;
            }
            if (p == end && stampSize_ < TimeStamp::kMaxLength) return;  // the rest comes with the next piece
            EndStamp(stampSize_ < TimeStamp::kMaxLength);
            break;
        case Phase::Tailed: {
            // A line of the log written from audio: held whole, up to its
            // end, for the digits at its end.
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
            if (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(lineEnd - p)))
                lineEnd = static_cast<const char*>(cr);
            if (held_.size() + static_cast<std::size_t>(lineEnd - p) > ConfidenceTail::kMaxLine) {
                // Too long for one: read as any line.
                phase_ = Phase::Text;
                Text(held_.data(), held_.data() + held_.size());
                held_.clear();
                break;
            }
            held_.append(p, lineEnd);
            p = lineEnd;
            if (p == end) return;  // the rest comes with the next piece
            EndTailed();
            break;
        }
        case Phase::Text:
            p = Text(p, end);
            if (stopped_ || p == end) return;
            afterCr_ = *p++ == '\r';
            EndLine();
            break;
        }
    }
}

void FrameFinder::EndStamp(bool lineEnds) {
    const TimeStamp::Reading stamp =
        TimeStamp::Read(std::string_view(stamp_.data(), static_cast<std::size_t>(stampSize_)), lineEnds);
    SetLineTime(stamp);
    if (ConfidenceTail::IsLogStamp(std::string_view(stamp_.data(), static_cast<std::size_t>(stamp.length)))) {
        // The rest of the line is held until its end: it may end in digits.
        phase_ = Phase::Tailed;
        if (held_.capacity() < ConfidenceTail::kMaxLine) held_.reserve(ConfidenceTail::kMaxLine);
        held_.assign(stamp_.data() + stamp.length, stamp_.data() + stampSize_);
        return;
    }
    phase_ = Phase::Text;
    // The rest of what was held is the line's text.
    Text(stamp_.data() + stamp.length, stamp_.data() + stampSize_);
}

void FrameFinder::EndTailed() {
    phase_ = Phase::Text;
    const std::size_t text = tail_.Take(held_, line_.number);
    Text(held_.data(), held_.data() + text);
    held_.clear();
}

void FrameFinder::SetLineTime(const TimeStamp::Reading& stamp) {
    if (stamp.length == 0) {
        line_.hasTime = false;
        return;
    }
    if (stamp.HasDate()) {
        lastDay_ = TimeStamp::DaysSinceEpoch(stamp.year, stamp.month, stamp.day);
        haveDate_ = true;
    } else if (haveDate_ && stamp.MSecsOfDay() < lastMSecs_ - lastDay_ * kMSecsPerDay) {
        ++lastDay_;  // earlier than the last time of that date: past midnight
    }
    line_.hasTime = haveDate_;
    line_.msecs = lastDay_ * kMSecsPerDay + stamp.MSecsOfDay();
    lastMSecs_ = line_.msecs;
}

void FrameFinder::EndLine() {
    if (dual_) Decide(utf8_.Valid() ? main_ : 1 - main_);
    Main().LineBreak();
    Drain();
    utf8_.Reset();
    ++line_.number;
    phase_ = Phase::LineStart;
}

const char* FrameFinder::Text(const char* p, const char* end) {
    while (p < end) {
        if (!dual_ && !utf8_.Pending()) {
            FrameTrack& track = Main();
            if (track.Idle()) {
                // Noise: nothing is kept or decoded.
                p = FindStop(p, end, !utf8_.Bad());
                if (p == end) return p;
            }
            // One reading and an ASCII character: straight to the track.
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x80) {
                if (c == '\r' || c == '\n') return p;
                ++p;
                FeedAscii(track, c);
                if (!queues_[main_].Empty()) {
                    Drain();
                    if (stopped_) return p;
                }
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\r' || c == '\n') return p;
        ++p;
        if (c < 0x80 && !utf8_.Pending()) Ascii(c);
        else NonAscii(c);
        if (dual_) Settle();
        else Drain();
        if (stopped_) return p;
    }
    return p;
}

void FrameFinder::Ascii(unsigned char c) {
    // An ASCII byte is the same character in both readings; in UTF-8 it also
    // keeps the line valid (a broken sequence goes to NonAscii).
    if (utf8_.Bad() || !dual_) {
        FeedByte1252(Main(), c);
        return;
    }
    FeedByte1252(tracks_[0], c);
    FeedByte1252(tracks_[1], c);
}

void FrameFinder::NonAscii(unsigned char c) {
    if (utf8_.Bad()) {
        // The line is Windows-1252 whatever follows.
        if (!Main().Idle()) FeedByte1252(Main(), c);
        return;
    }
    const Utf8Decoder::Step step = utf8_.Feed(c);
    if (step == Utf8Decoder::Step::Bad) {
        // Not UTF-8 after all: the line is read as Windows-1252 from its start.
        if (dual_) Decide(1 - main_);
        FeedByte1252(Main(), c);
        return;
    }
    if (!dual_) {
        // A character outside any frame changes nothing in either reading.
        if (Main().Idle()) return;
        GoDual();
    }
    FeedByte1252(tracks_[1 - main_], c);
    if (step == Utf8Decoder::Step::CodePoint) FeedCodePoint(tracks_[main_], utf8_.CodePoint());
}

void FrameFinder::FeedByte1252(FrameTrack& track, unsigned char c) {
    if (c < 0x80) FeedAscii(track, c);
    else FeedCodePoint(track, Windows1252::ToChar(c).unicode());
}

void FrameFinder::FeedCodePoint(FrameTrack& track, char32_t codePoint) {
    if (codePoint < 0x80) {
        FeedByte1252(track, static_cast<unsigned char>(codePoint));
        return;
    }
    Normalized scratch;
    const Normalized& n = NormalizeCodePoint(codePoint, scratch);
    for (int i = 0; i < n.size; ++i) track.Char(n.chars[static_cast<std::size_t>(i)]);
}

void FrameFinder::GoDual() {
    // The Windows-1252 reading starts from the same state; both queues are
    // empty, as the single track's is after every character.
    tracks_[1 - main_].Follow(Main());
    queues_[1 - main_].Clear();
    dual_ = true;
}

void FrameFinder::Decide(int winner) {
    queues_[1 - winner].Clear();
    main_ = winner;
    dual_ = false;
    Drain();
}

void FrameFinder::Settle() {
    FrameTrack::Queue& utf8 = queues_[main_];
    FrameTrack::Queue& cp1252 = queues_[1 - main_];
    // What both readings give is handed over at once.
    while (!utf8.Empty() && !cp1252.Empty() && utf8.Front() == cp1252.Front()) {
        const FrameTrack::Event event = utf8.Front();
        utf8.Pop();
        cp1252.Pop();
        Dispatch(event);
        if (stopped_) return;
    }
    if (utf8.Empty() && cp1252.Empty() && tracks_[0].Idle() && tracks_[1].Idle()) {
        dual_ = false;  // both readings are in the same place again
        return;
    }
    peakPending_ = std::max({peakPending_, utf8.Size(), cp1252.Size()});
    if (std::max(utf8.Size(), cp1252.Size()) >= kMaxPendingEvents && !utf8_.Pending()) {
        // The line is valid UTF-8 this far: so it is read, and judged afresh from here.
        ++encodingCuts_;
        Decide(main_);
        utf8_.Reset();
    }
}

void FrameFinder::Drain() {
    FrameTrack::Queue& queue = queues_[main_];
    while (!queue.Empty() && !stopped_) {
        const FrameTrack::Event event = queue.Front();
        queue.Pop();
        Dispatch(event);
    }
    queue.Clear();
}

void FrameFinder::Dispatch(const FrameTrack::Event& event) {
    if (event.frame) {
        FrameOrigin origin;
        origin.number = ++framesFound_;
        origin.line = event.where.number;
        if (event.where.hasTime) origin.time = TimeStamp::UtcFromMSecs(event.where.msecs);
        std::array<float, FrameFormat::kLength> confidence;
        const bool sure = tail_.Find(event.where.number, event.text, confidence);
        frames_->Frame({QStringView(event.text.data(), FrameFormat::kLength), origin,
                        sure ? std::span<const float>(confidence) : std::span<const float>()});
    } else {
        tail_.Skip(event.where.number);
        frames_->Missed(NearMiss{event.kind, event.where.number, event.count, event.field});
    }
}
