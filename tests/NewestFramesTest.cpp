// NewestFrames: the store keeps the newest 200 frames of a followed log.
#include "output/NewestFrames.h"
#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FrameLines.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The argument to FrameLines::Frame cycles through 1..255, so frame 256 reuses frame 1's; slots
// are still told apart by their origins.
QString FrameOf(qint64 number) { return FrameLines::Frame(static_cast<int>(number % 255) + 1); }

// Every third frame read from audio, in doubt about one field; the rest from
// a text log, without confidence.
std::vector<float> ConfidenceOf(qint64 number) {
    // Only multiples of 3 get confidence; for frame 9 the doubted field is 9 % 11 + 1 = 10.
    if (number % 3 != 0) return {};
    return DoubtConfidence::Doubting({static_cast<int>(number % 11) + 1});
}

// Frame n gets origin {n, 2n, {}}, which the check below rebuilds from each slot's number.
void Gather(NewestFrames& newest, qint64 first, qint64 last) {
    for (qint64 n = first; n <= last; ++n)
        newest.Append(FrameOf(n), FrameOrigin{n, 2 * n, {}}, ConfidenceOf(n));
}

struct CommitCase {
    const char* name;
    qint64 held;      // the store holds frames 1..held
    bool restart;     // then the log is read again
    qint64 firstNew;  // and frames firstNew..lastNew come
    qint64 lastNew;
    qint64 firstKept;  // the store ends with frames firstKept..lastNew
    // Frames that were in the store and are gone: with 198 held and 5 new, 203 is 3 over the 200
    // kept, so 3 drop and frames 4..203 remain.
    int dropped;
    int added;
    friend void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }
};

class NewestFramesTest : public testing::TestWithParam<CommitCase> {};

TEST_P(NewestFramesTest, StoreEndsWithTheNewestFramesInOrder) {
    const CommitCase& c = GetParam();
    Module1 store;
    NewestFrames newest;
    Gather(newest, 1, c.held);
    newest.Commit(store);
    // After Restart the next Commit replaces the whole store, so all 50 held frames count as
    // dropped.
    if (c.restart) newest.Restart();
    Gather(newest, c.firstNew, c.lastNew);
    const NewestFrames::Change change = newest.Commit(store);

    EXPECT_EQ(change.dropped, c.dropped);
    EXPECT_EQ(change.added, c.added);
    EXPECT_EQ(change.restarted, c.restart);
    EXPECT_TRUE(store.HasOrigins);
    ASSERT_EQ(store.BeaconCount, c.lastNew - c.firstKept + 1);
    // Slots count from 1; slot 1 holds firstKept, the oldest frame kept.
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        const qint64 number = c.firstKept + slot - 1;
        ASSERT_EQ(store.Origin(slot), (FrameOrigin{number, 2 * number, {}})) << slot;
        ASSERT_EQ(store.Beacon(slot), FrameFormat::Decode(FrameOf(number))) << slot;
        const std::span<const float> confidence = store.Confidence(slot);
        ASSERT_EQ(std::vector<float>(confidence.begin(), confidence.end()), ConfidenceOf(number)) << slot;
    }
}

// added counts only what ends up in the store: in MoreThanTheStoreAtOnce 450 frames arrive, 200
// are added and the 10 held are dropped; a lastNew below firstNew gathers nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewestFramesTest,
    testing::Values(CommitCase{"IntoAnEmptyStore", 0, false, 1, 5, 1, 0, 5},
                    CommitCase{"UpToTheStoreDropsNothing", 150, false, 151, 200, 1, 0, 50},
                    CommitCase{"PastTheStoreDropsTheOldest", 198, false, 199, 203, 4, 3, 5},
                    CommitCase{"MoreThanTheStoreAtOnce", 10, false, 11, 460, 261, 10, 200},
                    CommitCase{"ReadAgainReplacesEveryFrame", 50, true, 1, 3, 1, 50, 3},
                    CommitCase{"ReadAgainWithNoFrameEmptiesTheStore", 50, true, 1, 0, 1, 50, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
