/*
 * These tests check that ChannelPlotValue maps each channel number from 0 to 10 to its beacon
 * field and returns 0 for numbers outside that range. The sample beacon gives every field a
 * distinct value, so a channel wired to the wrong field fails. The two text fields are expected to
 * be read as decimal numbers, not hex.
 */
#include "frame/ChannelPlotValue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Every numeric field distinct, so a channel mapped to the wrong field shows.
tBeacon SampleBeacon() {
    tBeacon b;
    b.SMeter = 1.62635294117647;
    b.BatteryVoltage = 2.5;
    b.BatteryCurrent = -384.224;
    b.Bus33Voltage = 3.3;
    b.SolarVoltage = 4.75;
    b.UplinkCommand = QStringLiteral("3E8A");
    b.StatusWord = QStringLiteral("1E00");
    b.SunThreshold = 7;
    b.SunStatus = 8;
    b.TempEps = -9.5;
    b.TempComm = 10.25;
    return b;
}

struct Case {
    const char* name;
    int channel;
    double expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ChannelPlotValueTest : public testing::TestWithParam<Case> {};

TEST_P(ChannelPlotValueTest, PicksChannelField) {
    EXPECT_EQ(ChannelPlotValue(SampleBeacon(), GetParam().channel), GetParam().expected);
}

// The text channels show the decimal reading. "3E8A" gives 300000000, which is 3E8 in exponent
// form, and "1E00" gives 1.
INSTANTIATE_TEST_SUITE_P(
    Channels, ChannelPlotValueTest,
    testing::Values(Case{"SMeter", 0, 1.62635294117647}, Case{"BatteryVoltage", 1, 2.5},
                    Case{"BatteryCurrent", 2, -384.224}, Case{"Bus33Voltage", 3, 3.3},
                    Case{"SolarVoltage", 4, 4.75}, Case{"UplinkCommandDecimalReading", 5, 300000000},
                    Case{"StatusWordDecimalReading", 6, 1}, Case{"SunThreshold", 7, 7},
                    Case{"SunStatus", 8, 8}, Case{"TempEps", 9, -9.5}, Case{"TempComm", 10, 10.25},
                    Case{"BelowRange", -1, 0}, Case{"AboveRange", 11, 0}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Read as hex, "00FF" would be 255. The expected 0 shows that the text is read as a decimal
// number.
TEST(ChannelPlotValueStatus, HexTextReadsDecimallyNotAsHex) {
    tBeacon b;
    b.StatusWord = QStringLiteral("00FF");
    EXPECT_EQ(ChannelPlotValue(b, 6), 0);
}

}  // namespace
