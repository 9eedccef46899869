/*
 * Tests FrameAxis, which gives each frame slot of a store (1..Count) an x position and a caption,
 * and lays ticks over a range. x is the slot number, or the seconds since the first frame when
 * every frame has a time and those times never run backwards. FrameAxis::Timeline builds the axis
 * from a list of times instead and marks the gaps where no frame came. PlainLoad and FollowedLog
 * build the stores; FollowedLog gives them log numbers from 101 and receive times.
 */
#include "window/chart/FrameAxis.h"

#include "frame/DecodeLine.h"
#include "frame/Module1.h"
#include "tests/support/FrameLines.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimeZone>

namespace {

Module1 PlainLoad(int frames) {
    Module1 store;
    for (int i = 1; i <= frames; ++i) DecodeLine(store, FrameLines::Frame(i));
    return store;
}

// Frames 101.. of a followed log, received at the given seconds after
// 12:00:07 UTC (negative: no time for that frame).
Module1 FollowedLog(const QList<int>& seconds) {
    // The loop reads seconds[slot - 1] for each of store.BeaconCount slots, so it relies on
    // loading exactly seconds.size() frames first.
    Module1 store = PlainLoad(static_cast<int>(seconds.size()));
    store.HasOrigins = true;
    const QDateTime start(QDate(2024, 5, 1), QTime(12, 0, 7), QTimeZone::utc());
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        FrameOrigin& origin = store.Origin(slot);
        origin.number = 100 + slot;
        origin.line = 3 * slot;
        // A negative entry leaves origin.time invalid, which FrameAxis reads as a frame with no
        // time.
        if (seconds[slot - 1] >= 0) origin.time = start.addSecs(seconds[slot - 1]);
    }
    return store;
}

// The ticks as "x=label" items, for a comparison in one line.
QString Describe(const QList<FrameAxis::Tick>& ticks) {
    QStringList parts;
    for (const FrameAxis::Tick& tick : ticks) parts << QString::number(tick.x) + u'=' + tick.label;
    return parts.join(u' ');
}

TEST(FrameAxis, PlainLoadPlacesFramesAtTheirSlots) {
    const FrameAxis axis(PlainLoad(5));
    EXPECT_FALSE(axis.IsTime());
    EXPECT_EQ(axis.X(3), 3);
    // The range reaches half a slot past each end: 1 - 0.5 = 0.5 and 5 + 0.5 = 5.5.
    EXPECT_EQ(axis.Low(), 0.5);
    EXPECT_EQ(axis.High(), 5.5);
    EXPECT_EQ(axis.Caption(3), "Frame 3");
    EXPECT_EQ(axis.NearestSlot(2.4), 2);
    EXPECT_EQ(axis.NearestSlot(2.6), 3);
    // NearestSlot clamps positions outside the range to the first or last slot.
    EXPECT_EQ(axis.NearestSlot(-10), 1);
    EXPECT_EQ(axis.NearestSlot(99), 5);
}

TEST(FrameAxis, TimesPlaceFramesByTimeWithTheirGaps) {
    const FrameAxis axis(FollowedLog({0, 10, 20, 60, 70}));
    EXPECT_TRUE(axis.IsTime());
    EXPECT_EQ(axis.X(4), 60);
    EXPECT_EQ(axis.Caption(4), "Frame 104, 12:01:07 UTC");
    // 45 lies 15 from slot 4 (x 60) and 25 from slot 3 (x 20), so it goes to slot 4; 35 is 15 from
    // slot 3, so it goes to slot 3.
    EXPECT_EQ(axis.NearestSlot(45), 4);
    EXPECT_EQ(axis.NearestSlot(35), 3);
}

TEST(FrameAxis, OneFrameWithoutTimeKeepsTheFrameAxis) {
    const FrameAxis axis(FollowedLog({0, 10, -1, 30}));
    // A single frame without a time drops the whole axis back to slots, though Caption still shows
    // the times that exist.
    EXPECT_FALSE(axis.IsTime());
    EXPECT_EQ(axis.X(4), 4);
    EXPECT_EQ(axis.Caption(3), "Frame 103");
    EXPECT_EQ(axis.Caption(4), "Frame 104, 12:00:37 UTC");
}

TEST(FrameAxis, TimesRunningBackwardsKeepTheFrameAxis) {
    EXPECT_FALSE(FrameAxis(FollowedLog({0, 10, 5})).IsTime());
}

TEST(FrameAxis, FrameTicksAtRoundStepsWithTheFirstFrame) {
    const FrameAxis axis(PlainLoad(200));
    // With 200 slots and about 10 ticks, the step rounds to 50 and the first frame gets a tick of
    // its own.
    EXPECT_EQ(Describe(axis.Ticks(axis.Low(), axis.High(), 10)), "1=1 50=50 100=100 150=150 200=200");
    EXPECT_EQ(Describe(axis.Ticks(41.5, 46.5, 10)), "42=42 43=43 44=44 45=45 46=46");
}

TEST(FrameAxis, FrameTicksNameTheLogsNumbers) {
    const FrameAxis axis(FollowedLog({0, 10, -1, 30}));
    EXPECT_EQ(Describe(axis.Ticks(axis.Low(), axis.High(), 10)), "1=101 2=102 3=103 4=104");
}

TEST(FrameAxis, TimeTicksOnRoundClockTimes) {
    const FrameAxis axis(FollowedLog({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    // The first frame came at 12:00:07, so 12:00:30 is 23 seconds in, at x = 23.
    EXPECT_EQ(Describe(axis.Ticks(axis.Low(), axis.High(), 5)), "23=12:00:30 53=12:01:00 83=12:01:30");
}

// The store's own time axis joins every frame, however far apart.
TEST(FrameAxis, StoreTimesHaveNoGaps) {
    const FrameAxis axis(FollowedLog({0, 10, 20, 6000, 6010}));
    EXPECT_FALSE(axis.IsTimeline());
    for (int slot = 1; slot <= axis.Count(); ++slot) EXPECT_FALSE(axis.GapBefore(slot)) << slot;
}

struct GapLimitCase {
    const char* name;
    QList<double> intervals;
    double limit;
};

class FrameAxisGapLimit : public testing::TestWithParam<GapLimitCase> {};

TEST_P(FrameAxisGapLimit, IsThreeMediansAndAtLeastHalfAnHour) {
    // Example: {10, 700, 900, 90000} sorts to a middle pair of 700 and 900, whose mean 800 times 3
    // gives 2400. An empty list falls back to the 1800 floor.
    EXPECT_EQ(FrameAxis::GapLimit(GetParam().intervals), GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, FrameAxisGapLimit,
    testing::Values(GapLimitCase{"None", {}, 1800},
                    GapLimitCase{"PassesOfFramesAMinuteApart", {60, 60, 86000, 60}, 1800},
                    GapLimitCase{"EvenCountTakesTheMiddlePair", {10, 700, 900, 90000}, 2400},
                    GapLimitCase{"AFrameADay", {86400, 90000, 80000}, 259200},
                    GapLimitCase{"Unordered", {7200, 3600, 3600}, 10800}),
    [](const testing::TestParamInfo<GapLimitCase>& info) { return info.param.name; });

// Two passes a day apart, three frames a minute apart each, and a frame a month
// later: the lines break before the second pass and before the last frame.
TEST(FrameAxis, TimelinePutsGapsWhereNoFrameCame) {
    const QDateTime start(QDate(2026, 12, 10), QTime(22, 0, 0), QTimeZone::utc());
    const QList<QDateTime> times = {start,
                                    start.addSecs(60),
                                    start.addSecs(120),
                                    start.addDays(1).addSecs(-120),
                                    start.addDays(1).addSecs(-60),
                                    start.addDays(1),
                                    start.addDays(31).addSecs(-12 * 3600)};
    const FrameAxis axis = FrameAxis::Timeline(times);
    EXPECT_TRUE(axis.IsTime());
    EXPECT_TRUE(axis.IsTimeline());
    ASSERT_EQ(axis.Count(), 7);
    QList<int> gaps;
    for (int slot = 1; slot <= axis.Count(); ++slot)
        if (axis.GapBefore(slot)) gaps << slot;
    // The six intervals are 60, 60, about 86160, 60, 60 and about 30 days. Their median is 60, and
    // three times that is below 1800, so the limit is 1800. Only the jumps before slots 4 and 7
    // exceed it.
    EXPECT_EQ(gaps, (QList<int>{4, 7}));
    EXPECT_EQ(axis.X(2), 60);
    EXPECT_EQ(axis.X(7), 31 * 86400 - 12 * 3600);
    EXPECT_EQ(axis.HalfStep(), 30);
    EXPECT_EQ(axis.Low(), -30);
    EXPECT_EQ(axis.High(), axis.X(7) + 30);
    EXPECT_EQ(axis.MinSpan(), 120);
    EXPECT_EQ(axis.Caption(7), "Frame 7, 2027-01-10 10:00:00 UTC");
    // Ticks a week apart on UTC midnights over the month, by the minute in a
    // pass.
    const QList<FrameAxis::Tick> weeks = axis.Ticks(axis.Low(), axis.High(), 6);
    QStringList labels;
    for (const FrameAxis::Tick& tick : weeks) labels << tick.label;
    EXPECT_EQ(labels.join(u' '), "2026-12-17 2026-12-24 2026-12-31 2027-01-07");
    // The first weekly tick is the UTC midnight seven days after the start day, which is 7 days
    // less the 22 hours already past at the start.
    EXPECT_EQ(weeks.front().x, 7 * 86400 - 22 * 3600);
    EXPECT_EQ(Describe(axis.Ticks(-30, 150, 4)), "0=12-10 22:00 60=12-10 22:01 120=12-10 22:02");
    // Narrower ranges switch the labels to minutes with the month and day, then to seconds.
    EXPECT_EQ(Describe(axis.Ticks(-10, 40, 4)), "0=22:00:00 15=22:00:15 30=22:00:30");
}

TEST(FrameAxis, EmptyTimeline) {
    const FrameAxis axis = FrameAxis::Timeline({});
    EXPECT_EQ(axis.Count(), 0);
    EXPECT_TRUE(axis.Ticks(0, 1, 10).isEmpty());
}

TEST(FrameAxis, EmptyStore) {
    const FrameAxis axis(Module1{});
    EXPECT_EQ(axis.Count(), 0);
    // With no frames, NearestSlot returns 0 and Caption returns an empty text.
    EXPECT_EQ(axis.NearestSlot(1), 0);
    EXPECT_EQ(axis.Caption(1), "");
    EXPECT_TRUE(axis.Ticks(0, 1, 10).isEmpty());
}

}  // namespace
