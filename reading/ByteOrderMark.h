#pragma once

#include <QtGlobal>
#include <algorithm>

// Drops a UTF-8 byte order mark from the very start of a log that arrives a
// piece at a time, even when the mark itself is split across pieces; bytes
// that only began like one are handed on as the text they are. Both log
// readers (LogScanner, FrameFinder) push their pieces through it.
class ByteOrderMark {
public:
    void Reset() {
        atStart_ = true;
        held_ = 0;
    }
    // The pieces to come are from the middle of a log: they hold no mark.
    void PassStart() {
        atStart_ = false;
        held_ = 0;
    }

    // Hands the piece, less any mark, to `process(begin, end)`.
    template <class Process>
    void Feed(const char* data, qsizetype size, Process&& process) {
        const char* begin = data;
        const char* end = data + std::max<qsizetype>(size, 0);
        while (atStart_ && begin < end) {
            if (*begin == kMark[held_]) {
                ++begin;
                atStart_ = ++held_ < 3;
            } else {
                // Not a byte order mark after all: what was held is text.
                atStart_ = false;
                process(kMark, kMark + held_);
            }
        }
        if (begin < end) process(begin, end);
    }

    // At the end of the log: a mark cut short was text.
    template <class Process>
    void Finish(Process&& process) {
        if (!atStart_) return;
        atStart_ = false;
        process(kMark, kMark + held_);
    }

private:
    static constexpr char kMark[] = "\xEF\xBB\xBF";
    bool atStart_ = true;  // only bytes of a mark seen so far
    int held_ = 0;         // how many
};
