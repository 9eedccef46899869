#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>
#include <span>
#include <string_view>

// Recognises the time stamp a logging program puts in front of a line, for the
// find-anywhere mode (FrameFinder), and says how many bytes it takes.
//
// A stamp stands at the start of the line, after any blanks, in one of the
// forms of Forms(), and is followed by a separator: a blank, a colon, or the
// end of the line. The stamp takes its bytes, the blanks before it and that
// one separator; what follows is the line's text. The forms are ASCII, so the
// bytes are read as they are, whatever the line's encoding.
//
// A time alone is ambiguous in one place: a copy wrapped without blanks whose
// next line starts with six digits that read as a time, followed by a blank
// or the line's end, loses them as a stamp. The frame then shows as a near
// miss or takes characters from further on; a copy that keeps its blanks
// never has six digits in one group.
//
// Every time is UTC, whether or not the stamp says so ("Z", "UTC"). Values
// that cannot be (hour 24 or more, minute or second 60 or more, month 13,
// 30 February, year 0000) make no stamp: the line keeps them as text. A
// fraction of a second is kept to the millisecond; further digits are read
// and dropped.
namespace TimeStamp {

// One form of stamp. In the pattern, Y M D h m s stand for one digit each of
// year, month, day, hour, minute and second; '#' for a whole number of 1 to 12
// digits, a minus sign allowed in front (fldigi's frequency in Hz); '@' for a
// word of 1 to 24 letters, digits, '-', '_', '/' or '+' (fldigi's mode name);
// every other character stands for itself.
struct Form {
    std::string_view name;
    std::string_view pattern;
    bool fraction;  // ".123" or ",123" may follow the seconds (1 to 9 digits)
    bool zone;      // "Z", "UTC" or " UTC" may follow
};

// The forms in the order they are tried; the first that fits wins.
std::span<const Form> Forms();

struct Reading {
    // Bytes from the start of the text through the separator; 0: no stamp.
    int length = 0;
    int form = -1;  // index into Forms()
    int year = 0;   // 0 for a form without a date
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool HasDate() const { return year != 0; }
    QDate Date() const { return HasDate() ? QDate(year, month, day) : QDate(); }
    QTime Time() const { return length ? QTime(hour, minute, second, millisecond) : QTime(); }
    // Milliseconds since midnight.
    qint64 MSecsOfDay() const { return ((hour * 60 + minute) * 60 + second) * qint64(1000) + millisecond; }
};

// The longest stamp, its separator included, not counting blanks in front.
inline constexpr int kMaxLength = 72;

// Reads a stamp at the start of `text`. `lineEnds` tells that `text` runs to
// the end of its line, so that a stamp may end where `text` does; otherwise a
// stamp that would end there is not taken. Give at least kMaxLength bytes after
// the leading blanks (or the whole line, if shorter) for a reliable answer.
Reading Read(std::string_view text, bool lineEnds);

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
qint64 DaysSinceEpoch(int year, int month, int day);

// The UTC time `msecs` after 1970-01-01T00:00:00Z.
QDateTime UtcFromMSecs(qint64 msecs);

}  // namespace TimeStamp
