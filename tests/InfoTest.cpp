/*
 * Drives the Info dialog through InfoDialogLauncher, which keeps at most one visible Info: a
 * second Show brings back the same dialog, while closing it by its close box or Escape deletes it
 * and the next Show builds a fresh one. The tests also pin the window flags, size, colours, fonts
 * and texts, and the fixed pixel place of each control, which must not move when the window is
 * resized. The fixture deletes any dialog a test left open and flushes deferred deletes so every
 * test starts with none.
 */
#include "window/dialogs/Info.h"
#include "window/dialogs/InfoDialogLauncher.h"
#include "window/mainwindow/Twips.h"
#include "window/mainwindow/WindowFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Deletes a dialog a test left open, and runs the deferred deletes that a
// close schedules.
class InfoTest : public testing::Test {
protected:
    // Current() is null when no dialog is open, and deleting a null pointer does nothing; the
    // flush after it destroys dialogs a test closed but Qt had only scheduled for deletion.
    void TearDown() override {
        delete launcher.Current();
        DeletePending();
    }
    // Runs pending deleteLater deletions now, as these tests never enter an event loop that would
    // run them.
    static void DeletePending() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Counts only visible top-level Info windows, so a hidden but living dialog is not counted;
    // deletion itself is checked through QPointer.
    static int OpenInfoDialogs() {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Info*>(w) && w->isVisible()) ++count;
        return count;
    }
    InfoDialogLauncher launcher;
};

constexpr const char* kVersion = "Version 1.1    (20 May 2009)";

TEST_F(InfoTest, ShowsVersionCentredInFrame) {
    Info* info = launcher.Show();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->Label2->text(), kVersion);
    EXPECT_TRUE(info->Label2->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(info->Label2->parentWidget(), info->Frame1);
    EXPECT_TRUE(info->Frame1->title().isEmpty());
}

TEST_F(InfoTest, SecondShowBringsSameDialogToFront) {
    Info* first = launcher.Show();
    Info* second = launcher.Show();
    EXPECT_EQ(first, second);
    EXPECT_EQ(OpenInfoDialogs(), 1);
}

// QPointer turns null once the dialog is deleted, and the launcher's Current() then returns null
// too.
TEST_F(InfoTest, ClosingUnloadsAndReopeningLoadsAnew) {
    QPointer<Info> first = launcher.Show();
    first->Label2->setText(QString());  // would survive if the dialog were only hidden
    ASSERT_TRUE(first->close());
    DeletePending();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(launcher.Current(), nullptr);
    Info* second = launcher.Show();
    EXPECT_EQ(second->Label2->text(), kVersion);
    EXPECT_EQ(OpenInfoDialogs(), 1);
}

// Escape closes the box as a click on its close box does; other keys do
// nothing.
TEST_F(InfoTest, EscapeClosesAndUnloads) {
    QPointer<Info> info = launcher.Show();
    // Return and A are sent first and must leave the dialog open and undeleted.
    QTest::keyClick(info, Qt::Key_Return);
    QTest::keyClick(info, Qt::Key_A);
    DeletePending();
    ASSERT_FALSE(info.isNull());
    EXPECT_TRUE(info->isVisible());
    QTest::keyClick(info, Qt::Key_Escape);
    DeletePending();
    EXPECT_TRUE(info.isNull());
    EXPECT_EQ(OpenInfoDialogs(), 0);
}

// Pixel sizes are twips divided by 15: 6405 / 15 = 427 and 2670 / 15 = 178.
TEST_F(InfoTest, WindowIsOwnerlessResizableInfoBox) {
    Info* info = launcher.Show();
    EXPECT_EQ(info->windowTitle(), "Info");
    EXPECT_EQ(info->parentWidget(), nullptr);
    EXPECT_EQ(info->size(), QSize(427, 178));  // 6405 x 2670 twips
    const Qt::WindowFlags flags = info->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Unequal minimum and maximum sizes mean the window can be resized.
    EXPECT_NE(info->minimumSize(), info->maximumSize());
    EXPECT_EQ(info->palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(info->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    EXPECT_EQ(info->Image1->pixmap().size(), QSize(200, 161));
}

// Label1's box (x 8, width 305) runs past Image1 at x 224, so the test checks the drawn width of
// its text rather than its box.
TEST_F(InfoTest, TextLooks) {
    Info* info = launcher.Show();
    EXPECT_EQ(info->Label1->text(), "ZORV-I CW Telemetry Decoder");
    EXPECT_EQ(info->Label1->font().pixelSize(), PointsToPixels(13.5));
    // The title ends before the picture.
    EXPECT_LT(info->Label1->x() + QFontMetrics(info->Label1->font()).horizontalAdvance(info->Label1->text()),
              info->Image1->x());
    EXPECT_EQ(info->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(info->Label8->font().bold());
    EXPECT_EQ(info->Label6->text(), "Homepage:");
    EXPECT_EQ(info->Label7->text(), "e-mail:");
    for (const QLabel* link : {info->Label4, info->Label5}) {
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(link->textInteractionFlags(), Qt::NoTextInteraction);  // clicks do nothing
    }
    EXPECT_EQ(info->Label3->font(), WindowFonts::Regular());
    EXPECT_FALSE(info->Label3->font().bold());
}

// name is the control's object name, looked up with findChild.
struct Place {
    const char* name;
    QRect pixels;  // the control's place in twips divided by 15
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

class InfoPlaces : public InfoTest, public testing::WithParamInterface<Place> {};

TEST_P(InfoPlaces, StayWhenResized) {
    Info* info = launcher.Show();
    const QWidget* control = info->findChild<QWidget*>(QLatin1String(GetParam().name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().pixels);
    // Resizing to a larger and a smaller size leaves every control where it was, so no layout
    // moves them.
    info->resize(900, 600);
    EXPECT_EQ(control->geometry(), GetParam().pixels);
    info->resize(200, 100);
    EXPECT_EQ(control->geometry(), GetParam().pixels);
}

// Geometry is relative to the parent widget, so Label2's rect lies inside Frame1 rather than the
// window.
INSTANTIATE_TEST_SUITE_P(
    Controls, InfoPlaces,
    testing::Values(Place{"Label1", QRect(8, 8, 305, 25)}, Place{"Label3", QRect(8, 40, 185, 17)},
                    Place{"Label8", QRect(8, 64, 49, 17)}, Place{"Frame1", QRect(8, 88, 209, 41)},
                    Place{"Label2", QRect(8, 16, 193, 17)}, Place{"Label6", QRect(8, 136, 57, 17)},
                    Place{"Label4", QRect(72, 136, 121, 17)}, Place{"Label7", QRect(8, 152, 41, 17)},
                    Place{"Label5", QRect(72, 152, 121, 17)}, Place{"Image1", QRect(224, 8, 200, 161)}),
    [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
