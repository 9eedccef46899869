/*
 * Tests the frame-parsing helpers. HexValue reads one hex field. Normalize turns a typed or
 * received line into the 30-character frame form, IsFrameLine accepts only that form, and Decode
 * turns it into a tBeacon of calibrated readings. The tests call them in the order a caller would:
 * Normalize first, then IsFrameLine or Decode, and Decode is always given already-normalized text.
 * Several expectations compare doubles exactly, so they fix the order of operations inside each
 * calibration formula and not just the result.
 */
#include "frame/FrameFormat.h"
#include "frame/HexValue.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct HexCase {
    const char* name;
    const char16_t* text;
    std::int32_t value;
    friend void PrintTo(const HexCase& c, std::ostream* os) { *os << c.name; }
};

class HexValueTest : public testing::TestWithParam<HexCase> {};

TEST_P(HexValueTest, ReadsFieldText) { EXPECT_EQ(HexValue(QStringView(GetParam().text)), GetParam().value); }

// Up to four digits read as a 16-bit signed number (F012 gives -4078, 8000 gives -32768), five to
// eight digits as 32-bit (FFFFFFFF gives -1), and nine digits give 0. Space, tab and line feed are
// skipped, a carriage return ends the field, any other non-digit stops reading, and a 0X or &H
// prefix in either case is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexValueTest,
    testing::Values(HexCase{"TwoDigits", u"9C", 156}, HexCase{"StopsAtNonDigit", u"5G", 5},
                    HexCase{"NoLeadingDigit", u"G5", 0}, HexCase{"BarePrefix0X", u"0X", 0},
                    HexCase{"BarePrefixAmpH", u"&H", 0}, HexCase{"Prefix0X", u"0X9C", 156},
                    HexCase{"PrefixLower0x", u"0x9c", 156}, HexCase{"PrefixAmpH", u"&H9C", 156},
                    HexCase{"PrefixAmpLowerH", u"&h9c", 156}, HexCase{"Negative", u"F012", -4078},
                    HexCase{"MinusOne", u"FFFF", -1}, HexCase{"Largest", u"7FFF", 32767},
                    HexCase{"Smallest", u"8000", -32768}, HexCase{"Empty", u"", 0},
                    HexCase{"BlanksSkipped", u"9 C", 156}, HexCase{"TabAndLineFeed", u"\t9\nC", 156},
                    HexCase{"CarriageReturnEnds", u"9\rC", 9}, HexCase{"SlashedOIsNoDigit", u"\u00D8", 0},
                    HexCase{"FiveDigits", u"12345", 0x12345}, HexCase{"EightDigits", u"FFFFFFFF", -1},
                    HexCase{"NineDigitsOverflow", u"123456789", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The example record from the frame format: lower case, blanks, slashed zeros.
TEST(DecodeTest, WorkedRecord) {
    const QString line = QString::fromUtf8("zorv 9c c4 50 a3 b2 øøøø 1a2c 80 00 5e 60");
    // Normalize drops the blanks, upper-cases the letters and turns each slashed o into the digit
    // 0.
    const QString normalized = FrameFormat::Normalize(line);
    ASSERT_EQ(normalized, u"ZORV9CC450A3B200001A2C80005E60");
    ASSERT_TRUE(FrameFormat::IsFrameLine(normalized));

    // Layout of the 30 characters: ZORV, then five byte fields (s-meter, battery voltage, battery
    // current, 3.3 V bus, solar), four-character uplink and status words kept as text, sun
    // threshold and sun status bytes, and two temperature bytes.
    const tBeacon b = FrameFormat::Decode(normalized);
    // 9C is 156, so 3.24 * 156 / 255 = 1.9821; the three voltages use 6.48 instead, so C4 = 196
    // gives 4.9807.
    EXPECT_DOUBLE_EQ(b.SMeter, 3.24 * 156 / 255);
    EXPECT_NEAR(b.SMeter, 1.9821, 1e-4);
    EXPECT_NEAR(b.BatteryVoltage, 4.9807, 1e-4);
    // Current is (0.3451 - 0.2251 * 3.24 * h / 255) * 1000, so 50 = 80 gives (0.3451 - 0.2288) *
    // 1000 = 116.29.
    EXPECT_NEAR(b.BatteryCurrent, 116.2924, 1e-4);
    EXPECT_NEAR(b.Bus33Voltage, 4.1421, 1e-4);
    EXPECT_NEAR(b.SolarVoltage, 4.5232, 1e-4);
    EXPECT_EQ(b.UplinkCommand, u"0000");
    EXPECT_EQ(b.StatusWord, u"1A2C");
    EXPECT_EQ(b.SunThreshold, 128);
    EXPECT_EQ(b.SunStatus, 0);
    // TempEps is -0.4559 * h + 84.132 (5E = 94 gives 41.2774); TempComm runs from 86.607 at 0 to
    // -34.518 at 255, which is 86.607 - 0.475 * h (60 = 96 gives 41.007).
    EXPECT_NEAR(b.TempEps, 41.2774, 1e-9);
    EXPECT_NEAR(b.TempComm, 41.007, 1e-9);
    // FrameText puts the blanks back between fields but keeps the normalized digits, not the lower
    // case or the slashed o's.
    EXPECT_EQ(b.FrameText, u"ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
}

struct NormalizeCase {
    const char* name;
    QString line;
    friend void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }
};

class NormalizeAsciiTest : public testing::TestWithParam<NormalizeCase> {};

// An ASCII line takes a quicker road than one with any other character. A
// trailing "\u00E9" sends the same line down the other road, where it only
// adds its upper case "\u00C9": both must give the same text.
TEST_P(NormalizeAsciiTest, GivesWhatTheWholeRuleGives) {
    const QString& line = GetParam().line;
    EXPECT_EQ(FrameFormat::Normalize(line) + QChar(u'\u00C9'),
              FrameFormat::Normalize(line + QChar(u'\u00E9')));
}

// Holds code points 0 to 127, control characters included, so the ASCII road is compared on every
// character it can meet.
QString EveryAsciiCharacter() {
    QString text;
    for (char16_t c = 0; c < 0x80; ++c) text += QChar(c);
    return text;
}
INSTANTIATE_TEST_SUITE_P(
    Lines, NormalizeAsciiTest,
    testing::Values(NormalizeCase{"LowerCaseFrame",
                                  QStringLiteral("zorv 9c c4 50 a3 b2 0000 1a2c 80 00 5e 60")},
                    NormalizeCase{"TabsAndCarriageReturn",
                                  QStringLiteral("\tZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r")},
                    NormalizeCase{"OnlyBlanks", QStringLiteral("   ")}, NormalizeCase{"Empty", QString()},
                    NormalizeCase{"EveryAsciiCharacter", EveryAsciiCharacter()}),
    [](const auto& info) { return std::string(info.param.name); });

// Running digits show the field widths 4, 2, 2, 2, 2, 2, 4, 4, 2, 2, 2, 2 by where the blanks
// land.
TEST(DecodeTest, FrameTextGroupsFields) {
    const tBeacon b = FrameFormat::Decode(u"ZORV123456789ABCDEF0123456789A");
    EXPECT_EQ(b.FrameText, u"ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A");
}

// Every byte field at its ends, and each formula bit for bit in its own order.
TEST(DecodeTest, CalibrationAtZeroAnd255) {
    // With every byte field at 00, only the constant terms are left; the dashes show that the
    // uplink word is copied without a hex check.
    const tBeacon zero = FrameFormat::Decode(u"ZORV0000000000----000000000000");
    EXPECT_EQ(zero.SMeter, 0.0);
    EXPECT_EQ(zero.BatteryVoltage, 0.0);
    EXPECT_EQ(zero.BatteryCurrent, (0.3451 - 0.0) * 1000);
    EXPECT_NEAR(zero.BatteryCurrent, 345.1, 1e-12);
    EXPECT_EQ(zero.TempEps, 84.132);
    EXPECT_EQ(zero.TempComm, 86.607);
    EXPECT_EQ(zero.UplinkCommand, u"----");

    const tBeacon full = FrameFormat::Decode(u"ZORVFFFFFFFFFFFFFFFFFFFFFFFFFF");
    const double h = 255;
    EXPECT_EQ(full.SMeter, (3.24 * h) / 255);
    EXPECT_EQ(full.BatteryVoltage, (6.48 * h) / 255);
    EXPECT_EQ(full.Bus33Voltage, (6.48 * h) / 255);
    EXPECT_EQ(full.SolarVoltage, (6.48 * h) / 255);
    // At h = 255 the current is (0.3451 - 0.729324) * 1000 = -384.224, and an exact match holds
    // only if the two constants are multiplied together before h is applied.
    const double product = 0.2251 * 3.24;  // two constants, multiplied first
    EXPECT_EQ(full.BatteryCurrent, (0.3451 - (product * h) / 255) * 1000);
    EXPECT_NEAR(full.BatteryCurrent, -384.224, 1e-9);
    EXPECT_EQ(full.SunThreshold, 255);
    EXPECT_EQ(full.SunStatus, 255);
    EXPECT_EQ(full.TempEps, ((-0.4559) * h) + 84.132);
    EXPECT_NEAR(full.TempEps, -32.1225, 1e-9);
    EXPECT_NEAR(full.TempComm, -34.518, 1e-9);
}

TEST(DecodeTest, SignChanges) {
    auto frame = [](const char* current, const char* eps, const char* comm) {
        return FrameFormat::Decode(QStringLiteral("ZORV0000") + current + QStringLiteral("0000000000000000") +
                                   eps + comm);
    };
    // Current changes sign between 78 and 79: 0.729324 * 120 / 255 = 0.3432 is below 0.3451, while
    // 121 gives 0.3461. TempEps changes sign between B8 (184 gives 0.246) and B9 (185 gives
    // -0.21). TempComm changes sign between B6 (182 gives 0.157) and B7 (183 gives -0.318).
    EXPECT_GT(frame("78", "B8", "B6").BatteryCurrent, 0);
    EXPECT_LT(frame("79", "B8", "B6").BatteryCurrent, 0);
    EXPECT_GT(frame("00", "B8", "B6").TempEps, 0);
    EXPECT_LT(frame("00", "B9", "B6").TempEps, 0);
    EXPECT_GT(frame("00", "B8", "B6").TempComm, 0);
    EXPECT_LT(frame("00", "B8", "B7").TempComm, 0);
}

TEST(DecodeTest, NonHexFieldsReadTheirLeadingDigits) {
    // Byte fields go through HexValue, so G5 reads as 0 and 5G as 5 rather than failing.
    EXPECT_EQ(FrameFormat::Decode(u"ZORVG5000000000000000000000000").SMeter, 0.0);
    EXPECT_EQ(FrameFormat::Decode(u"ZORV5G000000000000000000000000").SMeter, (3.24 * 5) / 255);
    const tBeacon odd = FrameFormat::Decode(u"ZORV0000000000XY!?TEST00000000");
    EXPECT_EQ(odd.UplinkCommand, u"XY!?");
    EXPECT_EQ(odd.StatusWord, u"TEST");
}

struct LineCase {
    const char* name;
    const char16_t* line;
    bool frame;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class FrameLineTest : public testing::TestWithParam<LineCase> {};

// Tabs and line feeds survive Normalize and spoil the length, while blanks, lower case and slashed
// o's in either case do not.
TEST_P(FrameLineTest, NormalisesAndTests) {
    EXPECT_EQ(FrameFormat::IsFrameLine(FrameFormat::Normalize(GetParam().line)), GetParam().frame);
}

// A frame line is exactly 30 characters starting with ZORV; a digit 0 in the marker is not the
// letter O, and text before the marker or a second frame after it fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLineTest,
    testing::Values(LineCase{"Exact30", u"ZORV123456789ABCDEF0123456789A", true},
                    LineCase{"LowerCase", u"zorv123456789abcdef0123456789a", true},
                    LineCase{"BlanksAnywhere", u"  Z O R V 12 34 56 78 9A BCDE F012 34 56 78 9A  ", true},
                    LineCase{"SlashedZeros",
                             u"ZORV\u00D8\u00D8\u00F8\u00F8000000\u00D8\u00D8\u00D8\u00D8000000000000", true},
                    LineCase{"Only29", u"ZORV123456789ABCDEF0123456789", false},
                    LineCase{"Has31", u"ZORV123456789ABCDEF0123456789AB", false},
                    LineCase{"TabLeftIn", u"ZORV123456789ABCDEF0123456789A\t", false},
                    LineCase{"LineFeedLeftIn", u"ZORV12345678\n9ABCDEF0123456789A", false},
                    LineCase{"TextBeforeMarker", u"X ZORV123456789ABCDEF0123456789A", false},
                    LineCase{"TwoFrames", u"ZORV123456789ABCDEF0123456789AZORV123456789ABCDEF0123456789A",
                             false},
                    LineCase{"OtherMarker", u"ZORW123456789ABCDEF0123456789A", false},
                    LineCase{"DigitZeroForLetterO", u"Z0RV123456789ABCDEF0123456789A", false},
                    LineCase{"Empty", u"", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
