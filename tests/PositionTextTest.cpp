/*
 * Checks the text PositionText gives for the frame at a store slot. A plain load gives "#slot /
 * count". With origins, it gives the log numbers of that slot and of the last slot. When that slot
 * has a time, the UTC time follows as HH:MM:SSZ after three blanks.
 */
#include "window/mainwindow/PositionText.h"

#include "frame/Module1.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct PositionCase {
    const char* name;
    bool origins;
    bool times;
    int value;
    QString expected;
    friend void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }
};

class PositionTextTest : public testing::TestWithParam<PositionCase> {};

// Three frames in the store, numbered 15..17 in their log, the first two with
// times two minutes apart.
TEST_P(PositionTextTest, NamesTheFrameOnDisplay) {
    Module1 store;
    store.BeaconCount = 3;
    store.HasOrigins = GetParam().origins;
    for (int slot = 1; slot <= 3; ++slot) {
        // Slots 1 to 3 get log numbers 15 to 17, and only slots 1 and 2 get times: 22:39:07 plus
        // 120 s per slot, so slot 2 reads 22:43:07.
        store.Origin(slot).number = 14 + slot;
        if (GetParam().times && slot < 3)
            store.Origin(slot).time =
                QDateTime(QDate(2026, 12, 12), QTime(22, 39, 7), QTimeZone::utc()).addSecs(120 * slot);
    }
    EXPECT_EQ(PositionText(store, GetParam().value), GetParam().expected);
}

// With origins, slot 0 falls back to "#0 / 3", the store's frame count.
INSTANTIATE_TEST_SUITE_P(Stores, PositionTextTest,
                         testing::Values(PositionCase{"PlainLoad", false, true, 2, "#2 / 3"},
                                         PositionCase{"NumbersInTheLog", true, false, 2, "#16 / 17"},
                                         PositionCase{"NumberAndTime", true, true, 2, "#16 / 17   22:43:07Z"},
                                         PositionCase{"FrameWithoutTime", true, true, 3, "#17 / 17"},
                                         PositionCase{"NoFrame", true, true, 0, "#0 / 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
