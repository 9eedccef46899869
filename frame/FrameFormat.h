#pragma once

#include "frame/tBeacon.h"

#include <QString>
#include <QStringView>
#include <span>

// The beacon frame: "ZORV" and eleven fields at fixed places, 30 characters
// after normalisation, hexadecimal throughout, no separators and no checksum.
//
// This header is the frame rule. Five fast paths restate parts of it for
// speed, and must change with it:
// - MarkerPrefix: which raw lines can normalise to a line starting "ZORV"
//   (first non-blank characters z, o, r, v in either case);
// - LogScanner: Normalize for ASCII lines done in place on bytes (blanks
//   dropped, a-z upper-cased), the 30-character length test, and the longest
//   raw line that can still normalise to 30 characters;
// - CsvWriter (output/): the field reading of two-character fields by a table
//   filled from HexValue, and the frame text's grouping;
// - ReportWriter (batch/): the same table, and one prepared report text per
//   value of each two-character field (it refuses wider number fields);
// - FrameFinder (the find-anywhere mode): Normalize one character at a time
//   (a-z upper-cased in place, any other character upper-cased alone, which
//   for upper case gives what the whole line would), and the marker and the
//   30-character length, also as IsFrameLine for a line that holds a frame of
//   its own (FrameTrack); its field-width check takes the widths from Fields().
// The log-reader fuzz target and the scanner tests compare the first two with
// a plain reading of this rule (the finder's tests compare it with the plain
// rule on clean logs); the batch decoder tests compare the CSV with an
// independent decoder; the report-writer tests and fuzz target compare each
// prepared report with the window's.
namespace FrameFormat {

inline constexpr int kLength = 30;
inline constexpr char16_t kMarker[] = u"ZORV";

// How a field's hexadecimal reading h becomes its value. Each formula keeps its
// evaluation order in IEEE double; the build forbids contracting a*b+c.
using Calibration = double (*)(double h);

struct Field {
    int first;                // 1-based position in the frame line
    int width;                // characters
    double tBeacon::*number;  // calibrated field, or null
    QString tBeacon::*text;   // raw text field, or null
    Calibration calibrate;    // for number fields
};

// Every group of the frame line in order, the marker included (it has neither
// a number nor a text member). FrameText joins these groups with blanks.
std::span<const Field> Fields();

// Upper-cases the line, removes every blank (U+0020) and reads each slashed O
// ("Ø", also from a lower-case "ø") as the digit zero.
QString Normalize(QStringView line);

// An ASCII character upper-cased as Normalize does it: a-z become A-Z, every
// other character stays. The fast paths above upper-case bytes with it.
constexpr char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

// A normalised line is a frame when it is exactly 30 characters long and
// starts with "ZORV".
bool IsFrameLine(QStringView normalized);

// Decodes a frame line (IsFrameLine is true) into a complete record.
tBeacon Decode(QStringView frameLine);

}  // namespace FrameFormat
