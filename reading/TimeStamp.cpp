/*
 * Reads a time stamp at the start of a line by trying each row of kForms in turn against the bytes
 * after any leading blanks. MatchPattern walks a form's pattern character by character, adding
 * digits into the fields of a fresh Reading. Read then rejects impossible values, takes an
 * optional fraction and zone, and needs a separator after them. The first form that gets through
 * all of these decides the Reading; if none does, an empty Reading is returned. DaysSinceEpoch and
 * UtcFromMSecs turn the fields into times counted from 1970.
 */
#include "reading/TimeStamp.h"

#include <array>

namespace TimeStamp {
namespace {

// One row per form a logging program writes; the reader tries them in this
// order. A new form is one more row.
constexpr std::array kForms{
    Form{"fldigi receive", "RX (YYYY-MM-DD hh:mmZ):", false, false},
    Form{"fldigi transmit", "TX (YYYY-MM-DD hh:mmZ):", false, false},
    Form{"fldigi 3.21 and later, receive", "RX # : @ (YYYY-MM-DD hh:mmZ):", false, false},
    Form{"fldigi 3.21 and later, transmit", "TX # : @ (YYYY-MM-DD hh:mmZ):", false, false},
    Form{"ISO 8601 date and time", "YYYY-MM-DDThh:mm:ss", true, true},
    Form{"date and time", "YYYY-MM-DD hh:mm:ss", true, true},
    Form{"time", "hh:mm:ss", false, true},
    Form{"compact time", "hhmmss", false, true},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '_' ||
           c == '/' || c == '+';
}

// Matches `pattern` at the start of `text`; on success returns the bytes it
// took and fills the date and time fields of `r`, otherwise returns -1.
int MatchPattern(std::string_view pattern, std::string_view text, Reading& r) {
    std::size_t at = 0;
    // Each date or time letter adds one digit to its field, so the fields must start at zero; Read
    // gives every form a fresh Reading. For example, "hh" on "12" makes hour 1 and then 12.
    for (const char p : pattern) {
        switch (p) {
        case 'Y':
        case 'M':
        case 'D':
        case 'h':
        case 'm':
        case 's': {
            if (at >= text.size() || !IsDigit(text[at])) return -1;
            const int digit = text[at++] - '0';
            int& field = p == 'Y'   ? r.year
                         : p == 'M' ? r.month
                         : p == 'D' ? r.day
                         : p == 'h' ? r.hour
                         : p == 'm' ? r.minute
                                    : r.second;
            field = field * 10 + digit;
            break;
        }
        case '#': {
            if (at < text.size() && text[at] == '-') ++at;
            std::size_t digits = 0;
            while (at < text.size() && IsDigit(text[at]) && digits < 12) ++at, ++digits;
            // A thirteenth digit right after twelve fails the form instead of ending the number
            // early.
            if (digits == 0 || (at < text.size() && IsDigit(text[at]))) return -1;
            break;
        }
        case '@': {
            std::size_t chars = 0;
            while (at < text.size() && IsWordChar(text[at]) && chars < 24) ++at, ++chars;
            // As with '#', a 25th word character fails the form rather than being left as text.
            if (chars == 0 || (at < text.size() && IsWordChar(text[at]))) return -1;
            break;
        }
        default:
            if (at >= text.size() || text[at] != p) return -1;
            ++at;
        }
    }
    // The count excludes the leading blanks, which Read adds back itself.
    return static_cast<int>(at);
}

bool Possible(const Reading& r) {
    if (r.hour > 23 || r.minute > 59 || r.second > 59) return false;
    // HasDate is false only for forms without a date, because Read has already turned away a dated
    // form whose year is 0000.
    return !r.HasDate() || QDate::isValid(r.year, r.month, r.day);
}

// True when `text` at `at` holds a separator, or ends there and so does its line.
bool SeparatorAt(std::string_view text, std::size_t at, bool lineEnds) {
    if (at == text.size()) return lineEnds;
    return text[at] == ' ' || text[at] == ':';
}

}  // namespace

std::span<const Form> Forms() { return kForms; }

Reading Read(std::string_view text, bool lineEnds) {
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    const std::string_view rest = text.substr(blanks);
    for (std::size_t f = 0; f < kForms.size(); ++f) {
        const Form& form = kForms[f];
        // A new Reading for each form, because a failed match leaves partial digits in the fields.
        Reading r;
        const int matched = MatchPattern(form.pattern, rest, r);
        // A year is written with four digits; "0000" is no year.
        if (matched < 0 || (form.pattern.find('Y') != std::string_view::npos && r.year == 0)) continue;
        if (!Possible(r)) continue;
        std::size_t at = static_cast<std::size_t>(matched);
        // The fraction needs a digit after the '.' or ','. Otherwise the point stays behind, and
        // the separator test below fails for this form.
        if (form.fraction && at + 1 < rest.size() && (rest[at] == '.' || rest[at] == ',') &&
            IsDigit(rest[at + 1])) {
            ++at;
            int digits = 0;
            int milliseconds = 0;
            while (at < rest.size() && IsDigit(rest[at]) && digits < 9) {
                if (digits < 3) milliseconds = milliseconds * 10 + (rest[at] - '0');
                ++at, ++digits;
            }
            // Ten or more digits reject this form, and the loop moves on to the next one.
            if (at < rest.size() && IsDigit(rest[at])) continue;  // more than nine digits
            // The fraction is padded to three digits: ".5" becomes 500 ms. In ".1234", the ms come
            // to 123 and the 4 is read and dropped.
            for (int d = digits; d < 3; ++d) milliseconds *= 10;
            r.millisecond = milliseconds;
        }
        // The zone, longest spelling first; then the separator.
        static constexpr std::string_view kZones[] = {" UTC", "UTC", "Z", ""};
        // " UTC" is tried before "UTC" and ""; otherwise "12:00:00 UTC" would stop at the blank
        // and leave "UTC" as text. Forms without a zone try only "".
        for (const std::string_view zone : kZones) {
            if (!form.zone && !zone.empty()) continue;
            if (rest.substr(at, zone.size()) != zone) continue;
            const std::size_t end = at + zone.size();
            if (!SeparatorAt(rest, end, lineEnds)) continue;
            r.form = static_cast<int>(f);
            // The separator byte counts only when one is there. "  12:34:56 x" read as a time
            // gives 2 blanks + 8 + 1 = 11.
            r.length = static_cast<int>(blanks + end + (end < rest.size() ? 1 : 0));
            return r;
        }
    }
    return {};
}

// Traced for 1970-01-01: y 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080. 4 × 146097
// + 135080 − 719468 = 0.
qint64 DaysSinceEpoch(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    const qint64 y = year - (month <= 2 ? 1 : 0);
    // Rounds the era down for negative years, where plain division would round toward zero.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

QDateTime UtcFromMSecs(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); }

}  // namespace TimeStamp
