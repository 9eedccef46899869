#pragma once

#include "frame/ConfidenceDigit.h"

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

// The confidence digits at the end of the lines of a log written from audio
// (AudioLog): the line's stamp as that log writes it (24 characters, ISO 8601
// with milliseconds and "Z"), a blank, the text, a tab and one digit per byte
// of the text. FrameFinder hands it what follows the stamp and its blank of
// every line stamped so: it takes the digits off a line of that form, so that
// they are never read as text, and keeps the last lines' text and digits, so
// that a frame found on them gets each of its characters' confidence. A line
// whose digits do not match its text byte for byte is read whole as before.
class ConfidenceTail {
public:
    // A line longer than this after its stamp (the longest text with digits,
    // a tab and its digits) is read as it comes: what is held stays bounded.
    static constexpr std::size_t kMaxLine = 2 * ConfidenceDigit::kMaxText + 1;
    // Lines with digits kept: every line of the log holds a character, so a
    // frame's 30 characters span at most as many lines.
    static constexpr std::size_t kKeptLines = 30;

    // "2026-11-30T21:12:03.250Z " (blank included): a line's stamp as the log
    // written from audio writes it.
    static bool IsLogStamp(std::string_view stamp);

    void Reset() { lines_.clear(); }
    // `rest`, what follows the stamp of line `number` of the log (without
    // its line end). Returns the length of its text: all of it, or what
    // stands before the tab and the digits.
    std::size_t Take(std::string_view rest, qint64 number);
    // A near miss whose marker stands on line `number`: the next frame on
    // that line starts after its marker.
    void Skip(qint64 number);
    // The confidence of the 30 characters of `frame`, whose marker stands on
    // line `number`, from the digits of that line and the lines right after
    // it. False where those lines have none, or do not hold the frame's
    // characters in that order.
    bool Find(qint64 number, const std::array<char16_t, 30>& frame, std::array<float, 30>& confidence);

private:
    struct Tailed {
        qint64 number = 0;
        std::string text;
        std::string digits;
        std::size_t searchFrom = 0;  // where the next frame on the line may start
    };
    // The kept line `number`, or lines_.end().
    std::deque<Tailed>::iterator Kept(qint64 number);

    std::deque<Tailed> lines_;
};
