// Tools > Find frames anywhere in the window: an fldigi log, which the plain
// rule finds nothing in, gives its frames with their times, and its near miss.
#include "frame/Module1.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "window/dialogs/NearMissDialog.h"
#include "window/mainwindow/Form1.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kLog = QStringLiteral(ZORV_SOURCE_DIR "/tests/data/real-logs/fldigi.txt");

class Form1AnywhereTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        // A copy, so the info file the window writes lands in the test's folder.
        log = dir.Path() + QStringLiteral("/fldigi.txt");
        ASSERT_TRUE(QFile::copy(kLog, log));
        form.TellOperator = [this](const QString&, const QString& message) { told << message; };
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    TempWorkingDir dir;
    QString log;
    QStringList told;
    Module1 store;
    Form1 form{store, u'.'};
};

// What the plain rule leaves of such a log: no frame, and the note under the
// window points to the rule that reads it.
const QString kHint = QStringLiteral("This log holds 8 \"ZORV\" markers but no frame line of its own: "
                                     "Tools > Find frames anywhere reads them.");

TEST_F(Form1AnywhereTest, StampedLogGivesItsFramesWithTimesAndItsNearMiss) {
    const QRect position = form.Text2->geometry();
    ASSERT_TRUE(form.OpenLog(log));
    EXPECT_EQ(store.BeaconCount, 0);  // the plain rule: no line is only a frame
    EXPECT_FALSE(form.MenuToolsNearMisses->isEnabled());
    EXPECT_EQ(form.LoadNote->text(), kHint);
    EXPECT_FALSE(form.LoadNote->isHidden());

    // Switched on, the log on display is read again.
    form.MenuToolsAnywhere->trigger();
    EXPECT_TRUE(told.isEmpty());
    ASSERT_EQ(store.BeaconCount, 7);
    EXPECT_EQ(form.Text6->text(), "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
    EXPECT_EQ(form.Text2->text(), "#1 / 7   22:39:00Z");
    // The navigator's box grew to the left for the time, clear of the log's name.
    EXPECT_GE(form.Text2->width(), form.Text2->fontMetrics().horizontalAdvance(form.Text2->text()));
    EXPECT_EQ(form.Text2->geometry().right(), position.right());
    EXPECT_LT(form.Text7->geometry().right(), form.Text2->geometry().left());

    form.HScroll1->setValue(4);
    EXPECT_EQ(form.Text2->text(), "#4 / 7   22:43:00Z");
    EXPECT_EQ(form.Text6->text(), "ZORV 42 C4 72 A3 AC 0000 1A6C 80 2E 60 61");

    EXPECT_EQ(form.LoadNote->text(), "This load found 1 near miss: Tools > Near misses... lists it.");
    ASSERT_TRUE(form.MenuToolsNearMisses->isEnabled());
    NearMissDialog* list = form.MenuToolsNearMisses_Click();
    EXPECT_EQ(list->List->toPlainText(), "line 10: 16 characters after ZORV");

    // Off again: the plain rule, the plain navigator text in its own place.
    form.MenuToolsAnywhere->trigger();
    EXPECT_EQ(store.BeaconCount, 0);
    EXPECT_EQ(form.Text2->text(), "#0 / 0");
    EXPECT_EQ(form.Text2->geometry(), position);
    EXPECT_FALSE(form.MenuToolsNearMisses->isEnabled());
    EXPECT_EQ(form.LoadNote->text(), kHint);
}

// Followed with the rule on, a frame appended in two pieces of lines (wrapped)
// appears once, whole, with its time.
TEST_F(Form1AnywhereTest, FollowedLogGivesFramesFoundAnywhere) {
    form.MenuToolsAnywhere->trigger();
    ASSERT_TRUE(form.OpenLog(log));
    ASSERT_EQ(store.BeaconCount, 7);
    form.HScroll1->setValue(7);
    form.MenuToolsFollow->trigger();
    ASSERT_TRUE(form.MenuToolsFollow->isChecked());

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("RX (2026-12-12 22:50Z): ZORV 61 C2 4A A3 A0 0000 1A2C\n");
    file.flush();
    QTest::qWait(400);
    EXPECT_EQ(store.BeaconCount, 7);
    file.write("RX (2026-12-12 22:51Z): 80 00 5E 60\n");
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(store.BeaconCount, 8, 5000);
    EXPECT_EQ(form.Text6->text(), "ZORV 61 C2 4A A3 A0 0000 1A2C 80 00 5E 60");
    EXPECT_EQ(form.Text2->text(), "#8 / 8   22:50:00Z");
}

}  // namespace
