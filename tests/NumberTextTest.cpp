/*
 * Tests NumberText: how the decimal separator is chosen from the values of LC_ALL, LC_NUMERIC and
 * LANG, and how a number is written with two decimals and in general form with a given separator.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* name;
    const char16_t* lcAll;
    const char16_t* lcNumeric;
    const char16_t* lang;
    char16_t separator;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

// The first non-empty value in the order LC_ALL, LC_NUMERIC, LANG decides, so en_GB wins over two
// German settings; C, POSIX and unknown names give a point, and a codeset or @modifier does not
// change the result.
const LocaleCase kLocaleCases[] = {
    {"NothingSetIsPoint", u"", u"", u"", u'.'},
    {"LangGermanUtf8", u"", u"", u"de_DE.UTF-8", u','},
    {"LangFrenchWithModifier", u"", u"", u"fr_FR@euro", u','},
    {"LangEnglish", u"", u"", u"en_US.UTF-8", u'.'},
    {"LcNumericBeatsLang", u"", u"de_DE.UTF-8", u"en_US.UTF-8", u','},
    {"LcAllBeatsTheRest", u"en_GB.UTF-8", u"de_DE.UTF-8", u"de_DE.UTF-8", u'.'},
    {"PosixIsPoint", u"POSIX", u"", u"de_DE.UTF-8", u'.'},
    {"CUtf8IsPoint", u"C.UTF-8", u"", u"de_DE.UTF-8", u'.'},
    {"UnknownNameIsPoint", u"", u"", u"xx_YY", u'.'},
};

class DecimalSeparatorTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(DecimalSeparatorTest, FirstNonEmptyVariableDecides) {
    const LocaleCase& c = GetParam();
    // The three values are passed in, so no case has to set the process environment.
    EXPECT_EQ(NumberText::DecimalSeparatorFromEnvironment(c.lcAll, c.lcNumeric, c.lang), QChar(c.separator));
}

INSTANTIATE_TEST_SUITE_P(Locales, DecimalSeparatorTest, testing::ValuesIn(kLocaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    double value;
    char16_t separator;
    const char16_t* fixed2;
    const char16_t* general;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The general form keeps up to 15 significant digits: 3.24 * 128 / 255 is 1.6263529411764705...,
// written 1.62635294117647; neither form groups thousands.
const FormatCase kFormatCases[] = {
    {"Zero", 0.0, u'.', u"0.00", u"0"},
    {"WholeByte", 255.0, u'.', u"255.00", u"255"},
    {"RoundsUp", 3.0456, u'.', u"3.05", u"3.0456"},
    {"NegativeBelowMinusHundred", -384.224, u'.', u"-384.22", u"-384.224"},
    {"LeadingZeroKept", 0.2287, u'.', u"0.23", u"0.2287"},
    {"CommaSeparator", 1.3176, u',', u"1,32", u"1,3176"},
    {"FifteenDigits", 3.24 * 128 / 255, u'.', u"1.63", u"1.62635294117647"},
    {"FifteenDigitsComma", 3.24 * 128 / 255, u',', u"1,63", u"1,62635294117647"},
    {"NoGrouping", 12345.678, u',', u"12345,68", u"12345,678"},
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, Fixed2AndGeneral) {
    const FormatCase& c = GetParam();
    // The separator is an argument to both forms, so a comma case differs from its point case only
    // in that character.
    EXPECT_EQ(NumberText::FormatFixed2(c.value, QChar(c.separator)), QString::fromUtf16(c.fixed2));
    EXPECT_EQ(NumberText::GeneralNumberText(c.value, QChar(c.separator)), QString::fromUtf16(c.general));
}

INSTANTIATE_TEST_SUITE_P(Values, FormatTest, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
