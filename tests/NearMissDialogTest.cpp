/*
 * Checks that NearMissDialog's summary line states the count and the log's file name, and that its
 * read-only list shows exactly the near misses it was given, one per line.
 */
#include "window/dialogs/NearMissDialog.h"

#include "tests/support/QtPrinters.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

struct SummaryCase {
    const char* name;
    QStringList told;
    // May exceed told.size(): with 7 in all and 2 listed, the summary says how many are listed.
    qint64 total;
    QString summary;
    friend void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }
};

class NearMissDialogTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(NearMissDialogTest, SaysHowManyAndListsThem) {
    NearMissDialog dialog;
    // The expected summaries name only pass1.txt, not the folder it sits in.
    dialog.SetNearMisses("/logs/pass1.txt", GetParam().told, GetParam().total);
    EXPECT_EQ(dialog.Summary->text(), GetParam().summary);
    EXPECT_EQ(dialog.List->toPlainText(), GetParam().told.join('\n'));
    EXPECT_TRUE(dialog.List->isReadOnly());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, NearMissDialogTest,
    testing::Values(SummaryCase{"None", {}, 0, "No near misses in pass1.txt."},
                    SummaryCase{"One", {"line 14: 23 characters after ZORV"}, 1, "1 near miss in pass1.txt:"},
                    SummaryCase{"MoreThanListed",
                                {"line 14: 23 characters after ZORV", "line 20: field 6 has 3 digits"},
                                7,
                                "7 near misses in pass1.txt: the first 2 are listed."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
