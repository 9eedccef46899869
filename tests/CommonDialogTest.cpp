#include "window/CommonDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(CommonDialog, FilterSplitsIntoDescriptionAndPatternPairs) {
    CommonDialog dialog;
    dialog.Filter = QStringLiteral("Logs (*.txt)|*.txt|All|*.*|Dangling");
    const auto entries = dialog.FilterEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].description, "Logs (*.txt)");
    EXPECT_EQ(entries[0].pattern, "*.txt");
    EXPECT_EQ(entries[1].description, "All");
    EXPECT_EQ(entries[1].pattern, "*.*");
}

TEST(CommonDialog, BackendMayReplaceItselfWhileAnswering) {
    CommonDialog dialog;
    int asked = 0;
    dialog.SetBackend([&dialog, &asked, answer = QStringLiteral("/logs/pass1.txt")](const CommonDialog&) {
        ++asked;
        dialog.SetBackend([](const CommonDialog&) { return QString(); });
        return answer;
    });
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "/logs/pass1.txt");
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "");
    EXPECT_EQ(asked, 1);
}

} // namespace
