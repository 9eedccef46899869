#pragma once

#include <QString>
#include <cstddef>
#include <span>

// Which fields of a frame its reading is in doubt about. A reading from audio
// tells how sure it is of each character (FrameRecord::confidence); a field
// is doubtful when one of its characters is below kDoubtBelow, and a frame is
// doubtful when one of its fields is. A text log tells nothing: no field of
// it is doubtful.
namespace DoubtfulFields {

// Below this a character is in doubt. The audio log keeps confidence as a
// digit, its tenths rounded down, and reads a digit back as the middle of its
// tenth (ConfidenceDigit); this lies on a tenth, so that a frame read again
// from its log is in doubt about the same fields.
inline constexpr float kDoubtBelow = 0.4f;

// The fields in doubt, as bits: 1 << n for field n (1 to 11, in the order of
// FrameFormat::Fields() after the marker). 0 when none is, or when
// `confidence` does not hold one value per character of the 30.
unsigned Mask(std::span<const float> confidence);

// The field numbers of `mask`, ascending, separated by blanks ("3 7"); ""
// for none.
QString Text(unsigned mask);

// The most bytes WriteText writes: every field, "1 2 3 4 5 6 7 8 9 10 11".
inline constexpr std::size_t kMaxText = 24;
// Writes Text(mask) as ASCII at `out` (at most kMaxText bytes) and returns
// its end: the outputs write it straight into their rows.
char* WriteText(unsigned mask, char* out);

// Whether the field that fills channel `channel` of the channel table (0 to
// 10) is in doubt.
bool OfChannel(unsigned mask, int channel);
// Whether the status word's field is in doubt: every status text is read
// from it.
bool OfStatus(unsigned mask);

}  // namespace DoubtfulFields
