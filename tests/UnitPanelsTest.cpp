/*
 * Checks UnitPanels, which groups ticked channel indexes into one panel per unit, units in table
 * order. Describe draws the panels on one line, so each case compares as a string.
 */
#include "window/chart/UnitPanels.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>

namespace {

// The panels as one line: "V: 0 1 | mA: 2", so a case reads as it is drawn.
QString Describe(const QList<UnitPanel>& panels) {
    QStringList parts;
    for (const UnitPanel& panel : panels) {
        QStringList channels;
        // A panel whose unit is empty still prints ": ", which is how channels 5 to 8 appear in
        // the expected text.
        for (const int k : panel.channels) channels << QString::number(k);
        parts << panel.unit + QStringLiteral(": ") + channels.join(u' ');
    }
    return parts.join(QStringLiteral(" | "));
}

struct PanelCase {
    const char* name;
    // The ticked indexes may come in any order, repeat, or fall outside 0 to 10. The expected text
    // shows each valid channel once.
    QList<int> ticked;
    const char* panels;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class UnitPanelsTest : public testing::TestWithParam<PanelCase> {};

TEST_P(UnitPanelsTest, OnePanelPerUnitInTableOrder) {
    EXPECT_EQ(Describe(UnitPanels(GetParam().ticked)).toStdString(), GetParam().panels);
}

// NoneTicked expects an empty string, since no panel is made. With all eleven ticked there are
// four panels, each listing its channels in rising index order.
INSTANTIATE_TEST_SUITE_P(Ticks, UnitPanelsTest,
                         testing::Values(PanelCase{"NoneTicked", {}, ""},
                                         PanelCase{"AllElevenMakeFourScales",
                                                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                                   "V: 0 1 3 4 | mA: 2 | : 5 6 7 8 | C: 9 10"},
                                         PanelCase{"VoltagesShareOnePanel", {4, 1}, "V: 1 4"},
                                         PanelCase{"TickOrderRepeatsAndStrayIndexesDoNotMatter",
                                                   {10, 2, 0, 2, 42, -1},
                                                   "V: 0 | mA: 2 | C: 10"},
                                         PanelCase{"RawReadingsShareTheUnitlessPanel", {7, 6}, ": 6 7"}),
                         [](const testing::TestParamInfo<PanelCase>& info) { return info.param.name; });

}  // namespace
