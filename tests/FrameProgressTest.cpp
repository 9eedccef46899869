/*
 * Checks FrameProgress, which shows how far a typed line has got towards a 30-character frame.
 * Blanks are dropped and each remaining character counts once, a slashed O included, giving "n/30"
 * even past 30. A line whose kept characters do not begin the ZORV marker gives an empty string.
 */
#include "window/mainwindow/FrameProgress.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ProgressCase {
    const char* name;
    QString line;
    QString expected;
    friend void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }
};

class FrameProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(FrameProgressTest, CountsTheKeptCharactersAgainstThirty) {
    EXPECT_EQ(FrameProgress(GetParam().line), GetParam().expected);
}

// A partial marker is enough to count, and a line with no kept characters gives an empty string
// rather than 0/30.
INSTANTIATE_TEST_SUITE_P(
    Lines, FrameProgressTest,
    testing::Values(ProgressCase{"WholeFrameWithBlanks", "ZORV 9C 1A 2B 3C 4D 0E05 8001 10 20 7F 80",
                                 "30/30"},
                    ProgressCase{"FieldLeftOut", "zorv 9c 1a 2b 3c 0e05 8001 10 20 7f 80", "28/30"},
                    ProgressCase{"CharacterDoubled", "ZORV 9C 1A 2B 3C 4D 0E055 8001 10 20 7F 80", "31/30"},
                    ProgressCase{"MarkerStillBeingTyped", "  z o", "2/30"},
                    ProgressCase{"SlashedZeroCountsOnce", u"ZORV 9C 1A 2B 3C 4D \u00D8E05"_qs, "18/30"},
                    ProgressCase{"NoteIsNoFrame", "de K1ABC 73", ""},
                    ProgressCase{"MarkerLaterInTheLineIsNoFrame", "RX ZORV 9C", ""},
                    ProgressCase{"BlankLine", "   ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
