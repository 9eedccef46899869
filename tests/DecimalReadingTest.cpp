/*
 * Checks DecimalReading against tables of texts and the exact double each must give. One
 * parameterized test runs over four suites: hex-looking frame fields, number syntax, &O and &H
 * prefixes, and range limits. Each Case carries a name that CaseName turns into the test's name
 * and PrintTo prints on failure, so a failing value shows by that name. The test compares with
 * EXPECT_EQ, so each expected value must equal, bit for bit, the double the reading returns.
 */
#include "frame/DecimalReading.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char* name;
    const char16_t* text;
    double expected;
};

// gtest finds this overload by argument-dependent lookup, since it sits in the same namespace as
// Case, and uses it to print a failing parameter.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// gtest allows only letters, digits and underscores in test names, so every name field is written
// in that form.
std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

class DecimalReadingTest : public testing::TestWithParam<Case> {};

TEST_P(DecimalReadingTest, ReadsLeadingNumber) {
    const Case& c = GetParam();
    EXPECT_EQ(DecimalReading(QStringView(c.text)), c.expected);
}

// Four-character hex fields of a frame, read as decimal texts.
INSTANTIATE_TEST_SUITE_P(
    HexFields, DecimalReadingTest,
    testing::Values(Case{"LeadingZero", u"0123", 123}, Case{"StopsAtLetter", u"1A2B", 1},
                    Case{"NoLeadingDigit", u"ABCD", 0}, Case{"ExponentE", u"12E3", 12000},
                    Case{"ExponentWithLeadingZero", u"1E05", 100000},
                    Case{"ExponentStopsAtLetter", u"3E8A", 300000000}, Case{"ExponentDOfZero", u"0D12", 0},
                    Case{"ExponentZero", u"1E00", 1}, Case{"ZeroThenLetters", u"00FF", 0}),
    CaseName);

// Per these cases, blanks, tabs and line feeds are skipped anywhere, even between the exponent
// marker and its digits, while a carriage return ends the number. A marker with no digits leaves
// the mantissa as it is.
INSTANTIATE_TEST_SUITE_P(
    Syntax, DecimalReadingTest,
    testing::Values(Case{"MarkerWithoutDigits", u"12E", 12}, Case{"MarkerAndSignWithoutDigits", u"12E+", 12},
                    Case{"LowerCaseD", u"2d2", 200}, Case{"NegativeExponent", u"25E-2", 0.25},
                    Case{"PointAlone", u".", 0}, Case{"MinusAlone", u"-", 0}, Case{"Empty", u"", 0},
                    Case{"Negative", u"-384.224", -384.224}, Case{"ExplicitPlus", u"+7.5", 7.5},
                    Case{"FractionOnly", u".5", 0.5}, Case{"TrailingPoint", u"3.", 3},
                    Case{"SecondPointEnds", u"1.2.3", 1.2}, Case{"CommaIsNoDecimalPoint", u"1,5", 1},
                    Case{"BlanksTabsLineFeedsSkipped", u" 1 2\t3\n4", 1234},
                    Case{"BlanksInsideExponent", u"1 E 0 3", 1000}, Case{"CarriageReturnEnds", u"12\r3", 12}),
    CaseName);

// Prefixed values are read as 16-bit two's-complement patterns: &O177777 and &HFFFF both set all
// 16 bits, so each gives -1. &O17 gives 15, and an 8 ends an octal run.
INSTANTIATE_TEST_SUITE_P(Prefixes, DecimalReadingTest,
                         testing::Values(Case{"Octal", u"&O17", 15}, Case{"OctalLowerCase", u"&o777", 511},
                                         Case{"OctalSixteenBitPattern", u"&O177777", -1},
                                         Case{"OctalStopsAtEight", u"&O78", 7}, Case{"Hex", u"&H1A", 26},
                                         Case{"HexSixteenBitPattern", u"&HFFFF", -1},
                                         Case{"HexAfterBlanks", u"  &H 10", 16},
                                         Case{"AmpersandAlone", u"&", 0}),
                         CaseName);

// This is the largest finite double, the value an overflowing exponent saturates to, with the sign
// of the text.
constexpr double kMax = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(Range, DecimalReadingTest,
                         testing::Values(Case{"OverflowSaturates", u"9E999", kMax},
                                         Case{"NegativeOverflowSaturates", u"-9E999", -kMax},
                                         Case{"HugeExponentDigits", u"1E99999999999999999999", kMax},
                                         Case{"UnderflowIsZero", u"9E-999", 0},
                                         Case{"LargestFinite", u"1.5E308", 1.5e308}),
                         CaseName);

}  // namespace
