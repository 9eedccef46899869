/*
 * Checks that PlotChannel puts one channel of the loaded frames on a frame display. The display's
 * caption names the channel and its unit. Each frame becomes one row labelled with its number, and
 * its value equals ChannelPlotValue after a 15-significant-digit text round trip. Frames reach a
 * Module1 store through LoadPastedText, and a Form1 or a KeptDisplay receives the plot. A load
 * without frames changes only the caption, and a smaller load replaces the rows of a larger one.
 */
#include "window/mainwindow/PlotChannel.h"
#include "frame/ChannelPlotValue.h"
#include "frame/Module1.h"
#include "pipeline/LoadPastedText.h"
#include "tests/support/FrameLines.h"
#include "tests/support/KeptDisplay.h"
#include "tests/support/TempWorkingDir.h"
#include "window/mainwindow/ChannelChart.h"
#include "window/mainwindow/Form1.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineSeries>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// A value as it comes back from a text of 15 significant digits.
double To15Digits(double value) {
    // Expected values pass through this same round trip, so the tests compare at the precision the
    // display keeps rather than the full double.
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return std::strtod(text, nullptr);
}

class PlotChannelTest : public testing::Test {
protected:
    // An ASSERT inside a helper only returns from the helper; a failed load still marks the test
    // failed.
    void Load(const QString& text) { ASSERT_TRUE(LoadPastedText(store, text).ok()); }

    // Declared first, so it exists before store and form are built.
    TempWorkingDir dir;
    Module1 store;
    Form1 form{store, u','};
};

struct CaptionCase {
    const char* name;
    std::int16_t channel;
    const char* caption;
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

// Label captions as they stand, trailing blanks included.
const CaptionCase kCaptions[] = {
    {"RxSMeter", 0, "RX S-Meter  [V]"},
    {"BatteryCurrent", 2, "Battery Current  [mA]"},
    {"Bus33VoltageKeepsTrailingBlank", 3, "3.3V Bus Voltage   [V]"},
    {"UplinkCommandBlankUnit", 5, "Uplink Command  [ ]"},
    {"SunSensorStatusKeepsTrailingBlank", 8, "Sun Sensor Status   [ ]"},
};

class PlotChannelCaptionTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(PlotChannelCaptionTest, FrameCaptionNamesChannelAndUnit) {
    TempWorkingDir dir;
    Module1 store;
    Form1 form(store, u'.');
    // Plots from an empty store: the caption is set even when there are no frames.
    PlotChannel(form, store, GetParam().channel);
    EXPECT_EQ(form.Frame1->title(), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(Channels, PlotChannelCaptionTest, testing::ValuesIn(kCaptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotChannelTest, EveryFrameIsOneRowLabelledWithItsNumber) {
    Load(FrameLines::Frames(200));
    PlotChannel(form, store, 0);
    // Row labels and values are indexed from 1, like the store's beacons.
    ASSERT_EQ(form.MSChart1->RowCount(), 200);
    for (int i = 1; i <= 200; ++i) {
        EXPECT_EQ(form.MSChart1->RowLabel(i), QString::number(i)) << i;
        // 15 significant digits survive the text round trip in the "," locale.
        EXPECT_EQ(form.MSChart1->Value(i), To15Digits(ChannelPlotValue(store.Beacon(i), 0))) << i;
    }
}

TEST_F(PlotChannelTest, SmallerLoadLeavesOnlyItsRows) {
    Load(FrameLines::Frames(50));
    PlotChannel(form, store, 2);
    Load(FrameLines::Frames(10));
    PlotChannel(form, store, 2);
    // After the 10-frame replot the series must hold 10 points, with none left over from the
    // 50-frame load.
    form.MSChart1->Flush();
    ASSERT_EQ(form.MSChart1->RowCount(), 10);
    QStringList labels;
    for (int i = 1; i <= 10; ++i) labels << form.MSChart1->RowLabel(i);
    EXPECT_EQ(labels, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(form.MSChart1->Series()->points().size(), 10);
}

TEST_F(PlotChannelTest, NegativeCurrentIsPlottedBelowZero) {
    // Frame 0xFF gives a negative battery current, and the plotted value is that signed current
    // itself.
    Load(FrameLines::Frame(0xFF));
    PlotChannel(form, store, 2);
    EXPECT_LT(form.MSChart1->Value(1), 0);
    EXPECT_EQ(form.MSChart1->Value(1), To15Digits(store.Beacon(1).BatteryCurrent));
}

TEST_F(PlotChannelTest, WithoutFramesOnlyTheCaptionChanges) {
    Load(FrameLines::Frames(7));
    PlotChannel(form, store, 0);
    // Empty text loads no frames, so channel 9 changes only the caption, and row 7 still holds
    // channel 0's value.
    Load(QString());
    PlotChannel(form, store, 9);
    EXPECT_EQ(form.Frame1->title(), "Temp EPS Circuit  [C]");
    EXPECT_EQ(form.MSChart1->RowCount(), 7);
    EXPECT_EQ(form.MSChart1->Value(7), To15Digits(ChannelPlotValue(store.Beacon(7), 0)));
}

// PlotChannel needs a frame display, not the window: a display of its own
// gets the caption every time and the rows only while the store holds frames.
TEST_F(PlotChannelTest, AnyDisplayGetsTheCaptionAndTheRowsOfFrames) {
    // KeptDisplay records each caption and each set of rows it is given.
    KeptDisplay display(u',');
    Load(FrameLines::Frames(3));
    PlotChannel(display, store, 2);
    EXPECT_EQ(display.captions, QStringList({"Battery Current  [mA]"}));
    ASSERT_EQ(display.rows.size(), 1u);
    EXPECT_EQ(display.rows[0].labels, QStringList({"1", "2", "3"}));
    ASSERT_EQ(display.rows[0].values.size(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(display.rows[0].values[i - 1], To15Digits(ChannelPlotValue(store.Beacon(i), 2))) << i;

    Load(QString());
    PlotChannel(display, store, 9);
    EXPECT_EQ(display.captions, QStringList({"Battery Current  [mA]", "Temp EPS Circuit  [C]"}));
    // Still one set of rows: the empty load added none.
    EXPECT_EQ(display.rows.size(), 1u);
}

}  // namespace
