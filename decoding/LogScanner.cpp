/*
 * Scans a byte stream line by line for frame candidates, reading in chunks so memory stays
 * bounded. Each line starts in Prefix, where bytes go to MarkerPrefix. A line that cannot be a
 * frame switches to Skip, which jumps to the line end. A marker switches to Collect, which keeps
 * non-blank bytes up to kMaxKept. EndLine hands a collected line to the callback, decoded as UTF-8
 * when valid and as Windows-1252 otherwise. CR, LF and CR LF each end a line; afterCr_ carries a
 * CR across chunk boundaries.
 */
#include "decoding/LogScanner.h"

#include "platform/Windows1252.h"

#include <algorithm>
#include <cstring>

namespace {

// Next occurrence of `c` at or after `p`, or `end`; `cache` remembers the last
// answer, which stays right until `p` passes it.
const char* NextByte(const char*& cache, char c, const char* p, const char* end) {
    // A cached hit at or past p is still the first occurrence, because no byte between p and it
    // matched. A miss is cached as end.
    if (!cache || cache < p) {
        const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
        cache = hit ? static_cast<const char*>(hit) : end;
    }
    return cache;
}

} // namespace

const char* LogScanner::FindLineEnd(const char* p, const char* end) {
    // Whichever of CR or LF comes first ends the line.
    return std::min(NextByte(nextCr_, '\r', p, end), NextByte(nextLf_, '\n', p, end));
}

void LogScanner::EndLine() {
    if (state_ == State::Collect) {
        const QString text = utf8_.Valid()
                                 ? QString::fromUtf8(kept_.data(), qsizetype(kept_.size()))
                                 : Windows1252::Decode(kept_.data(), qsizetype(kept_.size()));
        (*onCandidate_)(text);
    }
    state_ = State::Prefix;
    prefix_.Reset();
    utf8_.Reset();
    kept_.clear();
}

void LogScanner::Process(const char* p, const char* end) {
    // The caches point into the previous chunk's buffer, so they are cleared for each new chunk.
    nextCr_ = nextLf_ = nullptr;
    while (p < end) {
        // An LF right after a CR that already ended a line is swallowed, even if the CR ended the
        // previous chunk.
        if (afterCr_) {
            afterCr_ = false;
            if (*p == '\n') {
                ++p;
                continue;
            }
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
                // Blanks are left out of the kept bytes, both in the prefix and in Collect.
                if (c != ' ') kept_.push_back(c);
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
            for (; p < end; ++p) {
                const auto c = static_cast<unsigned char>(*p);
                if (c == '\r' || c == '\n') break;
                utf8_.Feed(c);
                if (c == ' ') continue;
                // A line with more than kMaxKept non-blank bytes is dropped.
                if (kept_.size() == kMaxKept) {
                    state_ = State::Skip;  // too long to be a frame
                    break;
                }
                kept_.push_back(static_cast<char>(c));
            }
            // Without a line end in this chunk, Collect stays open and continues in the next
            // chunk.
            if (state_ == State::Collect && p < end) {
                afterCr_ = *p++ == '\r';
                EndLine();
            }
            break;
        }
        }
    }
}

bool LogScanner::Scan(QIODevice& in, const CandidateHandler& onCandidate) {
    onCandidate_ = &onCandidate;
    state_ = State::Prefix;
    prefix_.Reset();
    utf8_.Reset();
    kept_.clear();
    afterCr_ = false;
    error_.clear();
    buffer_.resize(static_cast<std::size_t>(kChunkSize));

    bool first = true;
    for (;;) {
        qint64 got = 0;
        // The first chunk holds at least the three bytes of a byte order mark,
        // even from a pipe that hands out less.
        for (qint64 n = -1; n != 0 && (got == 0 || (first && got < 3)); got += n) {
            n = in.read(buffer_.data() + got, kChunkSize - got);
            if (n < 0) {
                error_ = in.errorString();
                return false;
            }
        }
        if (got == 0) break;
        const char* begin = buffer_.data();
        const char* end = begin + got;
        // A leading UTF-8 byte order mark is skipped, and only in the first chunk.
        if (first && got >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0) begin += 3;
        first = false;
        Process(begin, end);
    }
    // A Skip or Prefix state at the end gives no candidate.
    if (state_ == State::Collect) EndLine();  // last line without an end mark
    return true;
}
