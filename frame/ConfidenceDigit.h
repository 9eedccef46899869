#pragma once

// A character's confidence (0 to 1) as one digit, as the log written from
// audio keeps it (AudioLog), and back again (ConfidenceTail): its tenths,
// rounded down, and read back as the middle of that tenth. A threshold that
// lies on a tenth (DoubtfulFields::kDoubtBelow) then marks the same
// characters in the log as it did when they were decoded.
namespace ConfidenceDigit {

constexpr char Digit(float confidence) {
    if (!(confidence > 0)) return '0';  // NaN too
    if (confidence >= 0.9f) return '9';
    return static_cast<char>('0' + static_cast<int>(confidence * 10));
}

constexpr float Value(char digit) { return (static_cast<float>(digit - '0') + 0.5f) / 10; }

}  // namespace ConfidenceDigit
