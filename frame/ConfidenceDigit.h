#pragma once

#include <cstddef>

// A character's confidence (0 to 1) as one digit, as the log written from
// audio keeps it (AudioLog), and back again (ConfidenceTail): its tenths,
// rounded down, and read back as the middle of that tenth. A threshold that
// lies on a tenth (DoubtfulFields::kDoubtBelow) then marks the same
// characters in the log as it did when they were decoded.
namespace ConfidenceDigit {

// The longest text whose digits a log line carries: a reader holds a line
// with digits whole, and what it holds stays bounded. A longer line (the
// decoder keying noise for minutes without a pause) goes without them.
inline constexpr std::size_t kMaxText = 8192;

constexpr char Digit(float confidence) {
    if (!(confidence > 0)) return '0';  // NaN too
    if (confidence >= 0.9f) return '9';
    return static_cast<char>('0' + static_cast<int>(confidence * 10));
}

constexpr float Value(char digit) { return (static_cast<float>(digit - '0') + 0.5f) / 10; }

}  // namespace ConfidenceDigit
