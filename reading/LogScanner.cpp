#include "reading/LogScanner.h"

#include "frame/FrameFormat.h"
#include "platform/Windows1252.h"
#include "reading/LineEnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One bit for each CR or LF among the 64 bytes from `base` (fewer at `end`).
std::uint64_t LineEndBits(const char* base, const char* end) {
    std::uint64_t bits = 0;
    if (end - base >= 64) {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 16 * i));
            const auto hits = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
            bits |= std::uint64_t(hits) << (16 * i);
        }
        return bits;
#endif
    }
    const std::ptrdiff_t size = std::min<std::ptrdiff_t>(end - base, 64);
    for (std::ptrdiff_t i = 0; i < size; ++i) {
        if (base[i] == '\r' || base[i] == '\n') bits |= std::uint64_t(1) << i;
    }
    return bits;
}

// First CR or LF at or after `p`, or `end`: the end of a line that goes on
// past a chunk or past any frame's length.
const char* FindLineEnd(const char* p, const char* end) {
    for (; p < end; p += 64) {
        if (const std::uint64_t bits = LineEndBits(p, end)) return p + __builtin_ctzll(bits);
    }
    return end;
}

// The line ends (CR or LF), the letters z and Z, and the blanks among the 64
// bytes from `base`, or the `size` bytes left before the end of the chunk.
struct LineMasks {
    std::uint64_t ends = 0;
    std::uint64_t letters = 0;
    std::uint64_t blanks = 0;
    std::ptrdiff_t size = 64;
};

LineMasks ScanBlock(const char* base, const char* end) {
    LineMasks m;
    if (end - base >= 64) {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i small = _mm_set1_epi8('z');
        const __m128i capital = _mm_set1_epi8('Z');
        const __m128i blank = _mm_set1_epi8(' ');
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 16 * i));
            const auto ends = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
            const auto letters = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, small), _mm_cmpeq_epi8(v, capital))));
            const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
            m.ends |= std::uint64_t(ends) << (16 * i);
            m.letters |= std::uint64_t(letters) << (16 * i);
            m.blanks |= std::uint64_t(blanks) << (16 * i);
        }
        return m;
#endif
    }
    m.size = std::min<std::ptrdiff_t>(end - base, 64);
    for (std::ptrdiff_t i = 0; i < m.size; ++i) {
        const char c = base[i];
        if (c == '\r' || c == '\n') m.ends |= std::uint64_t(1) << i;
        if (c == 'z' || c == 'Z') m.letters |= std::uint64_t(1) << i;
        if (c == ' ') m.blanks |= std::uint64_t(1) << i;
    }
    return m;
}

// The line ends (CR, LF, or CR LF counted once) among [p, end); `afterCr`
// carries a CR at the end of one range over to a LF at the start of the next.
qint64 CountLineEnds(const char* p, const char* end, bool& afterCr) {
    qint64 count = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 64; p += 64) {
        std::uint64_t crs = 0;
        std::uint64_t lfs = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            crs |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * i);
            lfs |= std::uint64_t(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * i);
        }
        const std::uint64_t pairs = ((crs << 1) | (afterCr ? 1 : 0)) & lfs;
        count += __builtin_popcountll(crs) + __builtin_popcountll(lfs) - __builtin_popcountll(pairs);
        afterCr = (crs >> 63) != 0;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n') count += afterCr ? 0 : 1;
        else if (*p == '\r') ++count;
        afterCr = *p == '\r';
    }
    return count;
}

static_assert(FrameFormat::kLength == 30, "UpperAsciiToUtf16 converts 30 characters");

// The 30 ASCII bytes at `in` upper-cased (a-z only) into 30 UTF-16 units at
// `out`: every frame line found goes through here.
void UpperAsciiToUtf16(const char* in, char16_t* out) {
#if defined(__SSE2__)
    // Two overlapping blocks of 16 bytes, 0..15 and 14..29, each upper-cased
    // and widened into two blocks of 8 units.
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i zero = _mm_setzero_si128();
    for (const int at : {0, 14}) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(v, beforeA), _mm_cmplt_epi8(v, afterZ));
        v = _mm_sub_epi8(v, _mm_and_si128(small, caseBit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(v, zero));
    }
#else
    for (int i = 0; i < 30; ++i) out[i] = FrameFormat::UpperAscii(static_cast<unsigned char>(in[i]));
#endif
}

}  // namespace

void LogScanner::CountLinesTo(const char* p) {
    linesEnded_ += CountLineEnds(countFrom_, p, countAfterCr_);
    countFrom_ = p;
}

void LogScanner::Reset() {
    state_ = State::Prefix;
    prefix_.Reset();
    utf8_.Reset();
    keptSize_ = 0;
    high_ = 0;
}

void LogScanner::EndLine(const char* lineEnd) {
    if (state_ == State::Collect) {
        if (countLines_) {
            // The line ends at `lineEnd`, or at the end of the log (counted).
            if (lineEnd) CountLinesTo(lineEnd);
            frameLine_ = linesEnded_ + 1;
        }
        if ((high_ & 0x80) == 0) {
            // ASCII: upper-casing touches a-z only and there is no slashed O,
            // so the kept bytes upper-cased are the normalised line.
            if (keptSize_ == static_cast<std::size_t>(FrameFormat::kLength)) {
                frame_.resize(FrameFormat::kLength);
                UpperAsciiToUtf16(kept_, reinterpret_cast<char16_t*>(frame_.data()));
                Hand(frame_);
            }
        } else {
            const qsizetype size = static_cast<qsizetype>(keptSize_);
            const QString line =
                utf8_.Valid() ? QString::fromUtf8(kept_, size) : Windows1252::Decode(kept_, size);
            const QString normalized = FrameFormat::Normalize(line);
            if (FrameFormat::IsFrameLine(normalized)) Hand(normalized);
        }
    }
    Reset();
}

const char* LogScanner::SkipNoise(const char* p, const char* end) {
    // The common case, noise, in a tight loop. A line whose first non-blank
    // byte is not z or Z is noise. The next line worth a look is found from bit
    // masks of 64 bytes at a time, without a step per noise line: the line
    // ends shifted on by one are the line starts; a start on a blank, added to
    // the blanks, carries through them onto the line's first non-blank byte;
    // the starts and those bytes, where they are z or Z, are the lines to
    // read. Nothing of a noise line is kept, so the line state needs no reset;
    // a LF after a CR only gives an empty line, which is no frame either.
    for (;;) {
        // Leading blanks change nothing: the first non-blank byte decides.
        while (*p == ' ') {
            if (++p == end) return p;
        }
        const char c = *p;
        if (c == 'z' || c == 'Z' || c == '\r' || c == '\n') return p;
        const char* base = p + 1;
        std::uint64_t carry = 0;  // the byte before `base` ended a line
        for (;;) {
            if (base >= end) {
                if (carry) afterCr_ = end[-1] == '\r';  // the LF, if any, comes with the next chunk
                else state_ = State::Skip;              // the line goes on in the next chunk
                return end;
            }
            const LineMasks m = ScanBlock(base, end);
            const std::uint64_t starts = (m.ends << 1) | carry;
            std::uint64_t hits;
            if (m.size == 64) {
                const std::uint64_t blankStarts = starts & m.blanks;
                const std::uint64_t firsts = blankStarts + m.blanks;
                hits = ((firsts & ~m.blanks) | starts) & m.letters;
                // Blanks from the last line start run on past this block:
                // that line is read from its start.
                if (firsts < m.blanks) hits |= std::uint64_t(1) << (63 - __builtin_clzll(blankStarts));
            } else {
                hits = starts & (m.letters | m.blanks);
            }
            if (hits) {
                p = base + __builtin_ctzll(hits);
                break;
            }
            carry = (m.ends >> (m.size - 1)) & 1;
            base += m.size;
        }
    }
}

const char* LogScanner::CollectAscii(const char* p, const char* end) {
    // A line that ends in this chunk and is all ASCII needs no UTF-8 check:
    // its non-blank bytes are kept in one pass, and its end is handled here.
    // Anything else goes byte by byte.
    const char* eol = FindLineEnd(p, end);
    if (eol == end || utf8_.Pending()) return p;
    std::size_t kept = keptSize_;
    unsigned char high = 0;
    const char* q = p;
    for (; q < eol && kept <= kMaxKept; ++q) {
        const auto c = static_cast<unsigned char>(*q);
        high |= c;
        kept_[kept] = static_cast<char>(c);
        kept += c != ' ';
    }
    if (high & 0x80) return p;
    if (kept > kMaxKept) {
        state_ = State::Skip;  // too long to be a frame
        return q;
    }
    keptSize_ = kept;
    afterCr_ = *eol == '\r';
    EndLine(eol);
    return eol + 1;
}

void LogScanner::Process(const char* p, const char* end) {
    if (countLines_) countFrom_ = p;
    while (p < end && !stopped_) {
        if (StepOverLfAfterCr(p, afterCr_)) continue;
        if (state_ == State::Prefix && keptSize_ == 0) {
            p = SkipNoise(p, end);
            if (p == end) break;
        }
        switch (state_) {
        case State::Prefix: {
            const char c = *p++;
            if (c == '\r' || c == '\n') {
                afterCr_ = c == '\r';
                EndLine();
                break;
            }
            const auto verdict = prefix_.Feed(static_cast<unsigned char>(c));
            if (verdict == MarkerPrefix::Verdict::NotAFrame) {
                state_ = State::Skip;
            } else {
                if (c != ' ') kept_[keptSize_++] = c;
                if (verdict == MarkerPrefix::Verdict::Marker) state_ = State::Collect;
            }
            break;
        }
        case State::Skip: {
            p = FindLineEnd(p, end);
            if (p < end) {
                afterCr_ = *p++ == '\r';
                EndLine();
            }
            break;
        }
        case State::Collect: {
            p = CollectAscii(p, end);
            if (state_ != State::Collect) break;
            for (; p < end; ++p) {
                const auto c = static_cast<unsigned char>(*p);
                if (c == '\r' || c == '\n') break;
                // Validity matters only once a non-ASCII byte shows up.
                if (c >= 0x80 || utf8_.Pending()) utf8_.Feed(c);
                if (c == ' ') continue;
                if (keptSize_ == kMaxKept) {
                    state_ = State::Skip;  // too long to be a frame
                    break;
                }
                high_ |= c;
                kept_[keptSize_++] = static_cast<char>(c);
            }
            if (state_ == State::Collect && p < end) {
                afterCr_ = *p == '\r';
                EndLine(p++);
            }
            break;
        }
        }
    }
    if (countLines_) CountLinesTo(end);
}

void LogScanner::Hand(QStringView frameLine) {
    ++origin_.number;
    origin_.line = frameLine_;
    frames_->Frame({frameLine, origin_});
}

void LogScanner::Begin(FrameSink& frames) {
    frames_ = &frames;
    origin_ = FrameOrigin{};
    Reset();
    afterCr_ = false;
    stopped_ = false;
    mark_.Reset();
    linesEnded_ = 0;
    countAfterCr_ = false;
    frameLine_ = 0;
    error_.clear();
}

void LogScanner::BeginAfterLineEnd(FrameSink& frames) {
    Begin(frames);
    mark_.PassStart();
}

void LogScanner::Feed(const char* data, qsizetype size) {
    mark_.Feed(data, size, [this](const char* begin, const char* end) { Process(begin, end); });
}

void LogScanner::Finish() {
    mark_.Finish([this](const char* begin, const char* end) { Process(begin, end); });
    if (state_ == State::Collect && !stopped_) EndLine();  // last line without an end mark
    Reset();
}

bool LogScanner::Scan(QIODevice& in, FrameSink& frames) {
    Begin(frames);
    // A small log needs no full chunk: a file gets a buffer of its size (and a
    // byte to see its end at once), up to a chunk; a pipe always a chunk.
    const qint64 capacity =
        in.isSequential() ? kChunkSize : std::clamp<qint64>(in.size() - in.pos() + 1, 16, kChunkSize);
    buffer_.resize(static_cast<std::size_t>(capacity));

    bool first = true;
    for (;;) {
        qint64 got = 0;
        // The first chunk holds at least the three bytes of a byte order mark,
        // even from a pipe that hands out less.
        for (qint64 n = -1; n != 0 && (got == 0 || (first && got < 3)); got += n) {
            n = in.read(buffer_.data() + got, capacity - got);
            if (n < 0) {
                error_ = in.errorString();
                return false;
            }
        }
        if (got == 0) break;
        first = false;
        Feed(buffer_.data(), static_cast<qsizetype>(got));
        if (stopped_) return true;
    }
    Finish();
    return true;
}
