/*
 * Checks MakeStatusLanes against a store decoded from five frame lines. The checks cover each
 * lane's runs of equal state, agreement at every frame with StatusTexts for the same status word,
 * the state list with its fallback last, and StateAt outside the frames. StoreWithWords feeds
 * kWords through DecodeLine, one frame per word. Describe turns a lane's runs into text so that a
 * case compares as a single string.
 */
#include "window/chart/StatusLanes.h"

#include "frame/DecodeLine.h"
#include "frame/Module1.h"
#include "tests/support/FrameLines.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Five frames whose status words flip single items: power on in frame 3,
// "F012" in frame 4 (SRLL, READ, AUTO, threshold 1), and in frame 5 both
// memory bits, which no case of Memory Status lists.
const QStringList kWords = {"0000", "0000", "0001", "F012", "0018"};

Module1 StoreWithWords() {
    Module1 store;
    // Frames are numbered from 1, so kWords[0] is frame 1 and kWords[4] is frame 5; every run
    // below counts frames the same way.
    for (int i = 0; i < kWords.size(); ++i) DecodeLine(store, FrameLines::FrameWithStatus(i + 1, kWords[i]));
    return store;
}

// A lane's runs as "1-2 OFF; 3 ON", a single frame without a dash.
std::string Describe(const StatusLane& lane) {
    QStringList parts;
    for (const StatusRun& run : lane.runs) {
        const QString frames = run.first == run.last ? QString::number(run.first)
                                                     : QStringLiteral("%1-%2").arg(run.first).arg(run.last);
        parts << frames + u' ' + lane.states.value(run.state, QStringLiteral("<none>"));
    }
    return parts.join(QStringLiteral("; ")).toStdString();
}

// One lane to check: item indexes the result of MakeStatusLanes directly, and runs is the expected
// Describe text for that lane.
struct LaneCase {
    const char* name;
    int item;
    const char* runs;
};

void PrintTo(const LaneCase& c, std::ostream* os) { *os << c.name; }

class StatusLanesTest : public testing::TestWithParam<LaneCase> {};

TEST_P(StatusLanesTest, RunsOfEqualState) {
    const auto lanes = MakeStatusLanes(StoreWithWords());
    // The cases cover items 0 to 4, 9 and 10, and each index must stay below the number of lanes,
    // or the lookup runs off the end.
    EXPECT_EQ(Describe(lanes[static_cast<std::size_t>(GetParam().item)]), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Items, StatusLanesTest,
                         testing::Values(LaneCase{"Power", 0, "1-2 OFF; 3 ON; 4-5 OFF"},
                                         LaneCase{"Protocol", 1, "1-3 AX.25; 4 SRLL; 5 AX.25"},
                                         LaneCase{"Mode", 2, "1-5 TNC MONITOR"},
                                         LaneCase{"MemoryWithTheUnlistedValue", 3,
                                                  "1-3 NO ACCESS; 4 READ; 5 ???"},
                                         LaneCase{"Interval", 4, "1-5 2 sec"},
                                         LaneCase{"SunMode", 9, "1-3 MANUAL; 4 AUTO; 5 MANUAL"},
                                         LaneCase{"SunThreshold", 10, "1-3 0; 4 1; 5 0"}),
                         [](const testing::TestParamInfo<LaneCase>& info) { return info.param.name; });

// Every lane, at every frame, names the state the status boxes show.
TEST(StatusLanes, AgreeWithTheStatusTexts) {
    const Module1 store = StoreWithWords();
    const auto lanes = MakeStatusLanes(store);
    // Slots run from 1 to BeaconCount inclusive, the same numbering StateAt takes.
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        const auto texts = StatusTexts(store.Beacon(slot).StatusWord);
        // StatusTable::kCount bounds both vectors here, so lane j and text j must describe the
        // same item.
        for (int j = 0; j < StatusTable::kCount; ++j) {
            const StatusLane& lane = lanes[static_cast<std::size_t>(j)];
            EXPECT_EQ(lane.states.value(lane.StateAt(slot)), texts[static_cast<std::size_t>(j)])
                << "item " << j << ", frame " << slot;
        }
    }
}

TEST(StatusLanes, StatesListTheCasesThenTheFallback) {
    // An empty store still yields every lane with its name and state list, only with no runs.
    const auto lanes = MakeStatusLanes(Module1{});
    EXPECT_EQ(lanes[3].name, "Memory Status");
    EXPECT_EQ(lanes[3].states, QStringList({"READ", "WRITE", "NO ACCESS", "???"}));
    // StatusTable gives this caption as "Protocol   " with three blanks, as
    // NamesAreTheLabelCaptions shows.
    EXPECT_EQ(lanes[1].name, "Protocol");  // the caption's trailing blanks go
    for (const StatusLane& lane : lanes) EXPECT_TRUE(lane.runs.isEmpty()) << lane.name.toStdString();
}

TEST(StatusLanes, NoStateOutsideTheFrames) {
    const auto lanes = MakeStatusLanes(StoreWithWords());
    // With five frames, StateAt answers -1 both before the first frame (0) and past the last (6).
    EXPECT_EQ(lanes[0].StateAt(0), -1);
    EXPECT_EQ(lanes[0].StateAt(6), -1);
    EXPECT_EQ(lanes[0].StateAt(3), 0);  // "ON", the first case
}

}  // namespace
