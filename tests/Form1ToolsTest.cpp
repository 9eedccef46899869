#include "frame/Module1.h"
#include "tests/support/FrameLines.h"
#include "tests/support/TempWorkingDir.h"
#include "window/chart/ChartCanvas.h"
#include "window/chart/ChartPlot.h"
#include "window/chart/ChartWindow.h"
#include "window/mainwindow/ChannelChart.h"
#include "window/mainwindow/Form1.h"
#include "window/mainwindow/PasteProgress.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) captions << action->text();
    return captions;
}

// The Tools menu's commands beside the main window: the chart window and the
// paste box's hint.
class Form1ToolsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        form.Settings = &settings;
    }

    void Paste(int count) { form.Text4->setPlainText(FrameLines::Frames(count, QStringLiteral("\n"))); }
    int Frames(const ChartWindow* chart) const { return chart->Canvas()->Plot().Axis().Count(); }

    TempWorkingDir dir;
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath("chart.ini"), QSettings::IniFormat};
    Module1 store;
    Form1 form{store, u'.'};
};

TEST_F(Form1ToolsTest, ToolsMenuComesAfterInfo) {
    const QList<QAction*> titles = form.menuBar()->actions();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[1]->text(), "Info");
    EXPECT_EQ(titles[2]->menu(), form.MnuTools);
    EXPECT_EQ(Captions(form.MnuTools),
              (QStringList{"Follow log", "Find frames anywhere", "Near misses...", "Chart window",
                           "Frame progress in paste box", "Export frames...", "Decode audio file...",
                           "Listen to sound card", "Keep frames in the archive", "Archive...", "Station...",
                           "Share frames", "Recent logs"}));
}

// Opened from the menu, the chart window shows the load and marks the frame on
// display; the navigator moves the marker, a click in the chart window moves
// the navigator, and a new load reaches it at once.
TEST_F(Form1ToolsTest, ChartWindowGoesAlongWithTheMainWindow) {
    Paste(5);
    form.MenuToolsChart->trigger();
    ChartWindow* chart = form.OpenChartWindow();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(Frames(chart), 5);
    EXPECT_EQ(chart->Marker(), 1);

    form.HScroll1->setValue(4);
    EXPECT_EQ(chart->Marker(), 4);

    emit chart->FrameClicked(2);
    EXPECT_EQ(form.HScroll1->value(), 2);
    EXPECT_EQ(form.Text2->text(), "#2 / 5");

    Paste(8);
    EXPECT_EQ(Frames(chart), 8);
    EXPECT_EQ(chart->Marker(), form.HScroll1->value());

    // The command brings the open window forward rather than opening another.
    form.MenuToolsChart->trigger();
    EXPECT_EQ(form.OpenChartWindow(), chart);
    EXPECT_EQ(form.findChildren<ChartWindow*>().size(), 1);
}

TEST_F(Form1ToolsTest, DoubleClickOnTheChartOpensTheChartWindow) {
    Paste(3);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseDClick(form.MSChart1->viewport(), Qt::LeftButton, {},
                       form.MSChart1->viewport()->rect().center());
    ASSERT_NE(form.OpenChartWindow(), nullptr);
    EXPECT_EQ(Frames(form.OpenChartWindow()), 3);
}

TEST_F(Form1ToolsTest, ClosedChartWindowIsGoneAndOpensAfresh) {
    Paste(3);
    form.MenuToolsChart->trigger();
    form.OpenChartWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.OpenChartWindow(), nullptr);
    Paste(4);  // no window to update
    form.MenuToolsChart->trigger();
    EXPECT_EQ(Frames(form.OpenChartWindow()), 4);
}

// Off at the start; switched on, the hint shows over the line being typed and
// the paste load goes on as before.
TEST_F(Form1ToolsTest, FrameProgressCommandSwitchesThePasteBoxHint) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.MenuToolsProgress->isChecked());
    form.Text4->setPlainText(FrameLines::Frame(1).left(20));
    form.Text4->moveCursor(QTextCursor::End);
    EXPECT_FALSE(form.Text4Progress->Label()->isVisible());

    form.MenuToolsProgress->trigger();
    ASSERT_TRUE(form.Text4Progress->Label()->isVisible());
    EXPECT_EQ(form.Text4Progress->Label()->text(), "20/30");
    form.Text4->insertPlainText(FrameLines::Frame(1).mid(20));
    EXPECT_EQ(form.Text4Progress->Label()->text(), "30/30");
    EXPECT_EQ(store.BeaconCount, 1);

    form.MenuToolsProgress->trigger();
    EXPECT_FALSE(form.Text4Progress->Label()->isVisible());
}

}  // namespace
