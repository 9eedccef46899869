/*
 * Checks TimeStamp::Read, which looks for one of the stamp forms of TimeStamp::Forms() at the
 * start of a text, after any blanks. It reports the length taken, the form's index, and the date
 * and time read. A table gives each form at least once and then texts that are no stamp. Further
 * tests check that the table's forms reach every entry of Forms() and that the longest stamp fits
 * kMaxLength. DaysSinceEpoch and UtcFromMSecs are checked against QDate and QDateTime.
 */
#include "reading/TimeStamp.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct StampCase {
    const char* name;
    const char* text;
    // True lets a stamp end where the text ends: "22:41:07" is a stamp with it (TimeAlone) and
    // none without it (EndsWhereTheTextEnds).
    bool lineEnds;
    int length;  // 0: no stamp
    const char* form;
    const char* date;  // "" without a date
    const char* time;  // "HH:mm:ss.zzz"
    friend void PrintTo(const StampCase& c, std::ostream* os) { *os << c.name; }
};

class TimeStampTest : public testing::TestWithParam<StampCase> {};

TEST_P(TimeStampTest, Reads) {
    const StampCase& c = GetParam();
    const TimeStamp::Reading r = TimeStamp::Read(c.text, c.lineEnds);
    // In IsoFraction, two blanks, the 23 characters of "2026-12-12T22:41:07.25Z" and the ':' give
    // 26. In TimeUtcThenText, the "UTC" runs on into "X" and is not taken, so only "22:41:07 "
    // counts, giving 9.
    EXPECT_EQ(r.length, c.length);
    // With no stamp, the form, date and time are not checked, which is why those rows leave them
    // empty.
    if (c.length == 0) return;
    // The form index selects the expected name from Forms(), so a negative index must stop the
    // test here rather than index the table.
    ASSERT_GE(r.form, 0);
    EXPECT_EQ(TimeStamp::Forms()[static_cast<std::size_t>(r.form)].name, std::string_view(c.form));
    // Time-only forms give no date, and an invalid QDate prints as an empty string, matching the
    // "" in those rows.
    EXPECT_EQ(r.Date().toString(Qt::ISODate), QString::fromLatin1(c.date));
    // Only milliseconds are compared, so ",123456789" in IsoNineDigitsComma reads as 123 ms.
    EXPECT_EQ(r.Time().toString(u"HH:mm:ss.zzz"), QString::fromLatin1(c.time));
}

// One or more rows per form, then what is not a stamp. The length takes the
// blanks in front and one separator.
INSTANTIATE_TEST_SUITE_P(
    Forms, TimeStampTest,
    testing::Values(
        StampCase{"Fldigi", "RX (2008-12-30 11:37Z): ZORV", false, 24, "fldigi receive", "2008-12-30",
                  "11:37:00.000"},
        StampCase{"FldigiTransmit", "TX (2008-12-30 11:38Z): de", false, 24, "fldigi transmit", "2008-12-30",
                  "11:38:00.000"},
        StampCase{"FldigiWithFrequency", "RX 145830000 : CW (2026-12-12 22:41Z): ZORV", false, 39,
                  "fldigi 3.21 and later, receive", "2026-12-12", "22:41:00.000"},
        StampCase{"FldigiTransmitWithFrequency", "TX 7030600 : CW (2026-12-12 22:41Z): k", false, 37,
                  "fldigi 3.21 and later, transmit", "2026-12-12", "22:41:00.000"},
        StampCase{"FldigiNegativeFrequencyEmptyLine", "RX -1500 : BPSK31 (2026-01-31 00:00Z):", true, 38,
                  "fldigi 3.21 and later, receive", "2026-01-31", "00:00:00.000"},
        StampCase{"Iso", "2026-12-12T22:41:07Z ZORV", false, 21, "ISO 8601 date and time", "2026-12-12",
                  "22:41:07.000"},
        StampCase{"IsoFraction", "  2026-12-12T22:41:07.25Z:ZORV", false, 26, "ISO 8601 date and time",
                  "2026-12-12", "22:41:07.250"},
        StampCase{"IsoNineDigitsComma", "2026-12-12T22:41:07,123456789 x", false, 30,
                  "ISO 8601 date and time", "2026-12-12", "22:41:07.123"},
        StampCase{"IsoNoZone", "2026-02-28T23:59:59 x", false, 20, "ISO 8601 date and time", "2026-02-28",
                  "23:59:59.000"},
        StampCase{"IsoLeapDay", "2028-02-29T00:00:00UTC x", false, 23, "ISO 8601 date and time", "2028-02-29",
                  "00:00:00.000"},
        StampCase{"DateBlankTime", "2026-12-12 22:41:07 ZORV", false, 20, "date and time", "2026-12-12",
                  "22:41:07.000"},
        StampCase{"DateBlankTimeUtc", "2026-12-12 22:41:07 UTC ZORV", false, 24, "date and time",
                  "2026-12-12", "22:41:07.000"},
        StampCase{"DateBlankTimeAlone", "2026-12-12 22:41:07.5", true, 21, "date and time", "2026-12-12",
                  "22:41:07.500"},
        StampCase{"Time", "22:41:07 ZORV", false, 9, "time", "", "22:41:07.000"},
        StampCase{"TimeZ", "22:41:07Z: ZORV", false, 10, "time", "", "22:41:07.000"},
        StampCase{"TimeUtcAttached", "22:41:07UTC ZORV", false, 12, "time", "", "22:41:07.000"},
        StampCase{"TimeBlankUtcBlank", "22:41:07 UTC ZORV", false, 13, "time", "", "22:41:07.000"},
        StampCase{"TimeUtcThenText", "22:41:07 UTCX", false, 9, "time", "", "22:41:07.000"},
        StampCase{"TimeAlone", "   22:41:07", true, 11, "time", "", "22:41:07.000"},
        StampCase{"Compact", "224107 ZORV", false, 7, "compact time", "", "22:41:07.000"},
        StampCase{"CompactZ", "000000Z ZORV", false, 8, "compact time", "", "00:00:00.000"},
        StampCase{"CompactUtc", "235959 UTC:", false, 11, "compact time", "", "23:59:59.000"},
        // Not stamps.
        StampCase{"Hour24", "24:00:00 ZORV", false, 0, "", "", ""},
        StampCase{"Hour25", "25:00:00 ZORV", false, 0, "", "", ""},
        StampCase{"Minute60", "22:60:00 ZORV", false, 0, "", "", ""},
        StampCase{"Second60", "225960 ZORV", false, 0, "", "", ""},
        StampCase{"Month13", "2026-13-01T00:00:00Z ZORV", false, 0, "", "", ""},
        StampCase{"Month00", "2026-00-01T00:00:00Z ZORV", false, 0, "", "", ""},
        StampCase{"February30", "2026-02-30 00:00:00 ZORV", false, 0, "", "", ""},
        StampCase{"February29NoLeapYear", "2026-02-29T00:00:00Z x", false, 0, "", "", ""},
        StampCase{"Year0000", "0000-01-01T00:00:00Z x", false, 0, "", "", ""},
        StampCase{"FldigiBadHour", "RX (2008-12-30 24:37Z): x", false, 0, "", "", ""},
        StampCase{"NoSeparator", "22:41:07ZORV", false, 0, "", "", ""},
        StampCase{"EndsWhereTheTextEnds", "22:41:07", false, 0, "", "", ""},
        StampCase{"SevenDigits", "2241070 ZORV", false, 0, "", "", ""},
        StampCase{"FiveDigits", "22410 ZORV", false, 0, "", "", ""},
        StampCase{"TenFractionDigits", "2026-12-12T22:41:07.1234567890Z x", false, 0, "", "", ""},
        StampCase{"TimeWithFraction", "22:41:07.5 x", false, 0, "", "", ""},
        StampCase{"ShortTime", "22:41 ZORV", false, 0, "", "", ""},
        StampCase{"SmallLetters", "rx (2008-12-30 11:37z): x", false, 0, "", "", ""},
        StampCase{"Frame", "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60", true, 0, "", "", ""},
        StampCase{"Empty", "", true, 0, "", "", ""}, StampCase{"Blanks", "    ", true, 0, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every form of the table is covered by a row above.
TEST(TimeStampFormsTest, EveryFormHasACase) {
    // The set grows only on a new form name, so equal sizes mean these eight texts reach as many
    // distinct names as Forms() holds.
    std::set<std::string_view> seen;
    for (const char* text : {"RX (2008-12-30 11:37Z): x", "TX (2008-12-30 11:37Z): x",
                             "RX 1 : CW (2008-12-30 11:37Z): x", "TX 1 : CW (2008-12-30 11:37Z): x",
                             "2026-12-12T22:41:07Z x", "2026-12-12 22:41:07 x", "22:41:07 x", "224107 x"}) {
        // With lineEnds false, each text carries a separator after its stamp, here the blank
        // before "x".
        const TimeStamp::Reading r = TimeStamp::Read(text, false);
        ASSERT_GE(r.form, 0) << text;
        seen.insert(TimeStamp::Forms()[static_cast<std::size_t>(r.form)].name);
    }
    EXPECT_EQ(seen.size(), TimeStamp::Forms().size());
}

// No stamp is longer than the finder holds.
TEST(TimeStampFormsTest, LongestStampFits) {
    // "RX -123456789012 : " is 19 characters, the mode 24 and " (2026-12-12 22:41Z): " 22, giving
    // a line of 65. Read must take the whole line, trailing blank included.
    const std::string longest = "RX -123456789012 : " + std::string(24, 'M') + " (2026-12-12 22:41Z): ";
    const TimeStamp::Reading r = TimeStamp::Read(longest, false);
    EXPECT_EQ(r.length, static_cast<int>(longest.size()));
    EXPECT_LE(r.length, TimeStamp::kMaxLength);
}

TEST(TimeStampFormsTest, DaysSinceEpoch) {
    // 1969-12-31 must come out as -1 and 1970-01-01 as 0. 2000-02-29 checks the century leap rule,
    // and years 1 and 9999 test both ends of QDate's four-digit range.
    for (const QDate date : {QDate(1970, 1, 1), QDate(1969, 12, 31), QDate(2000, 2, 29), QDate(2026, 12, 12),
                             QDate(1, 1, 1), QDate(9999, 12, 31)}) {
        EXPECT_EQ(TimeStamp::DaysSinceEpoch(date.year(), date.month(), date.day()),
                  QDate(1970, 1, 1).daysTo(date))
            << date.toString(Qt::ISODate).toStdString();
    }
    // Zero milliseconds is the epoch itself, in UTC.
    EXPECT_EQ(TimeStamp::UtcFromMSecs(0), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
}

}  // namespace
