/*
 * Tests of the chart window, driven over a store of decoded frames or over a list of timed frames.
 * A fixture loads frames with known status words and opens the window with its settings in a
 * temporary folder. Tests then read the plot's layout, grab the canvas as an image to check pixel
 * colours, and check hover readouts and emitted signals. Other tests cover saving and copying
 * pictures, wheel zoom, drag panning, refresh with new frames, settings carried to the next
 * window, and the timeline mode that draws separated stretches of frames apart.
 */
#include "window/chart/ChartWindow.h"

#include "frame/ChannelPlotValue.h"
#include "frame/ChannelTable.h"
#include "frame/DecodeLine.h"
#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "platform/NumberText.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"
#include "tests/support/QtPrinters.h"
#include "window/chart/ChartCanvas.h"
#include "window/chart/ChartPicture.h"
#include "window/chart/DoubtLook.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWheelEvent>

#include <cstdlib>
#include <ostream>

namespace {

// Built once from the plot's own marker colour, so every marker pixel check compares against
// exactly the colour the plot paints.
const QColor kMarkerColour = QColor::fromRgb(ChartPlot::kMarkerColour);

// Status words of the test frames: the transmitter is off in frames 1-2 and
// 6-10, on in 3-5.
QString StatusWordOf(int frame) {
    // Lane 0 of StatusLanesShowTheStatesOverTheFrames reads this word, so it expects ON at frames
    // 3 to 5 and OFF elsewhere.
    return frame >= 3 && frame <= 5 ? QStringLiteral("0001") : QStringLiteral("0000");
}

// Decodes frames first to first+count-1 in order, each with its status word; Load(store, 11, 5)
// appends frames 11 to 15 after the ten already there.
void Load(Module1& store, int first, int count) {
    for (int i = first; i < first + count; ++i)
        DecodeLine(store, FrameLines::FrameWithStatus(i, StatusWordOf(i)));
}

// The window over a store of `frames` frames, shown, its settings in a
// folder of the test's own.
class ChartWindowTest : public testing::Test {
protected:
    // Frames are loaded before the window is built so it sees them from the start.
    void Open(int frames) {
        Load(store, 1, frames);
        window = std::make_unique<ChartWindow>(store, &settings);
        window->resize(900, 700);
        window->show();
        // Waiting for exposure gives the canvas its real size before tests ask for
        // LayoutFor(CanvasSize()); a failed ASSERT here ends only Open, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ChartCanvas& Canvas() { return *window->Canvas(); }
    const ChartPlot& Plot() { return window->Canvas()->Plot(); }
    QSize CanvasSize() { return Canvas().size(); }
    QImage Grab() { return Canvas().grab().toImage(); }

    // The temporary folder is declared before the settings so its path exists when the ini file is
    // named.
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    Module1 store;
    // Declared last, so it is destroyed first, before the store and settings it was given.
    std::unique_ptr<ChartWindow> window;
};

// "V: 0 1 | mA: 2", as UnitPanelsTest writes the panels.
std::string Describe(const QList<UnitPanel>& panels) {
    // Builds one "unit: k k" part per panel, joined by " | ".
    QStringList parts;
    for (const UnitPanel& panel : panels) {
        QStringList channels;
        for (const int k : panel.channels) channels << QString::number(k);
        // An empty unit still gets its colon, which is why channel 6 shows as ": 6".
        parts << panel.unit + QStringLiteral(": ") + channels.join(u' ');
    }
    return parts.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ChartWindowTest, TickedBoxesMakeOnePanelPerUnit) {
    Open(10);
    // Row k of the channel list is channel k, as the expected Channels() list shows.
    for (const int k : {0, 2, 6, 9, 10}) window->ChannelList()->item(k)->setCheckState(Qt::Checked);
    window->ChannelList()->item(1)->setCheckState(Qt::Unchecked);  // the default tick
    // Four panels: channels are grouped by unit, and the two C channels share one panel.
    EXPECT_EQ(Describe(Plot().Panels()), "V: 0 | mA: 2 | : 6 | C: 9 10");
    EXPECT_EQ(window->Channels(), QList<int>({0, 2, 6, 9, 10}));

    // Stacked top to bottom, none overlapping, all above the status lanes.
    const ChartPlot::Layout layout = Plot().LayoutFor(CanvasSize());
    // ASSERT rather than EXPECT, since panels[3] is indexed below.
    ASSERT_EQ(layout.panels.size(), 4);
    for (int i = 1; i < layout.panels.size(); ++i)
        EXPECT_GT(layout.panels[i].top(), layout.panels[i - 1].bottom());
    EXPECT_GT(layout.lanes.top(), layout.panels.back().bottom());
    // Each series is drawn inside its own panel.
    EXPECT_TRUE(layout.panels[3].contains(Plot().PointAt(10, 5, CanvasSize())));
    EXPECT_TRUE(layout.panels[1].contains(Plot().PointAt(2, 5, CanvasSize())));
}

// Pixels of `image` in (nearly) the doubt colour within `reach` of `at`, or
// anywhere where `reach` is 0.
int DoubtPixels(const QImage& image, QPointF at = {}, int reach = 0) {
    // A pixel counts when the summed absolute RGB differences from the doubt colour are at most
    // 24, which allows for antialiased blends.
    const QColor doubt = QColor::fromRgb(DoubtLook::kColour);
    // With reach 7 the area is a 15 by 15 square centred on `at`.
    const QRect area = reach > 0
                           ? QRect(at.toPoint() - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1))
                           : image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - doubt.red()) + std::abs(c.green() - doubt.green()) +
                    std::abs(c.blue() - doubt.blue()) <=
                24)
                ++count;
        }
    return count;
}

// A frame read in doubt about the battery voltage: its point on that series
// gets a ring in the doubt colour and its readout says so, the panel's legend
// tells what the ring means; the other points and series get neither.
TEST_F(ChartWindowTest, PointsInDoubtAreRinged) {
    Open(10);
    window->SetChannels({0, 1});
    // A baseline of zero, so any doubt pixel found later comes from the confidence set below.
    EXPECT_EQ(DoubtPixels(Grab()), 0);
    // Frame 4 is read in doubt about field 2; the checks below expect this to mark only channel
    // 1's point at frame 4.
    store.SetConfidence(4, DoubtConfidence::Doubting({2}));
    // The plot only picks up the new confidence on Refresh.
    window->Refresh();
    EXPECT_TRUE(Plot().InDoubt(1, 4));
    EXPECT_FALSE(Plot().InDoubt(1, 5));
    EXPECT_FALSE(Plot().InDoubt(0, 4));

    const QImage image = Grab();
    const QPointF doubted = Plot().PointAt(1, 4, CanvasSize());
    const QPointF sure = Plot().PointAt(1, 5, CanvasSize());
    EXPECT_GT(DoubtPixels(image, doubted, 7), 0);
    EXPECT_EQ(DoubtPixels(image, sure, 7), 0);
    EXPECT_EQ(DoubtPixels(image, Plot().PointAt(0, 5, CanvasSize()), 7), 0);
    // The legend's ring and words, in the strip at the panel's top.
    const QRectF panel = Plot().LayoutFor(CanvasSize()).panels[0];
    // The panel rectangle is cut to its top 20 pixels, the strip where the legend is drawn.
    EXPECT_GT(DoubtPixels(image.copy(panel.toRect().adjusted(0, 0, 0, -int(panel.height()) + 20))), 0);

    // The doubt note is the readout's last line, after a newline.
    EXPECT_TRUE(Canvas().ReadoutAt(doubted.toPoint()).endsWith(u'\n' + DoubtLook::kValueNote.toString()));
    EXPECT_FALSE(Canvas().ReadoutAt(sure.toPoint()).contains(QStringLiteral("In doubt")));

    // Read again sure, the ring goes.
    store.SetConfidence(4, DoubtConfidence::Doubting({}));
    window->Refresh();
    EXPECT_EQ(DoubtPixels(Grab()), 0);
}

TEST_F(ChartWindowTest, MarkerIsDrawnAtItsFrame) {
    Open(10);
    window->SetMarker(4);
    const ChartPlot::Layout layout = Plot().LayoutFor(CanvasSize());
    // The marker is a vertical line, so any row inside the first panel crosses it.
    const int row = static_cast<int>(layout.panels[0].center().y());
    const QImage image = Grab();
    const int at4 = static_cast<int>(Plot().ToPixel(Plot().Axis().X(4), layout));
    const int at5 = static_cast<int>(Plot().ToPixel(Plot().Axis().X(5), layout));
    EXPECT_EQ(image.pixelColor(at4, row), kMarkerColour);
    EXPECT_NE(image.pixelColor(at5, row), kMarkerColour);
    // Marker 0 clears it, since frames are numbered from 1.
    window->SetMarker(0);
    EXPECT_NE(Grab().pixelColor(at4, row), kMarkerColour);
}

TEST_F(ChartWindowTest, MarkerOutsideAZoomedViewBringsItsFrameIntoView) {
    Open(100);
    // View edges sit half a slot outside frames 1 and 10.
    window->Canvas()->Plot().SetView(0.5, 10.5);
    window->SetMarker(80);
    // Moving to frame 80 shifts the view but keeps its width of 10 frames.
    EXPECT_LE(Plot().ViewLow(), 80);
    EXPECT_GE(Plot().ViewHigh(), 80);
    EXPECT_NEAR(Plot().ViewHigh() - Plot().ViewLow(), 10, 1e-9);
}

struct ClickCase {
    const char* name;
    int channel;    // -1: a status lane cell instead of a point
    QPoint offset;  // from the point or the cell's centre
    // The frame number expected from FrameClicked.
    int slot;       // emitted; 0 for none
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ChartWindowClick : public ChartWindowTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ChartWindowClick, EmitsTheFrameOfThePointClicked) {
    Open(10);
    window->SetChannels({1, 2});
    QSignalSpy clicked(window.get(), &ChartWindow::FrameClicked);
    QPointF target;
    // Either the point of the case's channel at frame 7, or a status lane cell: frame 7's x and
    // half a lane below the lanes' top.
    if (GetParam().channel >= 0) target = Plot().PointAt(GetParam().channel, 7, CanvasSize());
    else {
        const ChartPlot::Layout layout = Plot().LayoutFor(CanvasSize());
        target = {Plot().ToPixel(Plot().Axis().X(7), layout), layout.lanes.top() + layout.laneHeight / 2};
    }
    QTest::mouseClick(&Canvas(), Qt::LeftButton, {}, target.toPoint() + GetParam().offset);
    QList<int> emitted;
    // The first argument of each recorded signal is the frame number.
    for (const QList<QVariant>& call : clicked) emitted << call.at(0).toInt();
    EXPECT_EQ(emitted, GetParam().slot ? QList<int>{GetParam().slot} : QList<int>{});
}

// Beside-the-point shows a click a few pixels off still picks frame 7; 40 pixels below picks
// nothing.
INSTANTIATE_TEST_SUITE_P(Places, ChartWindowClick,
                         testing::Values(ClickCase{"OnThePoint", 1, {0, 0}, 7},
                                         ClickCase{"BesideThePoint", 2, {3, -3}, 7},
                                         ClickCase{"OnAStatusCell", -1, {0, 0}, 7},
                                         ClickCase{"FarFromAnyPoint", 1, {0, 40}, 0}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

TEST_F(ChartWindowTest, ADragPansWithoutClicking) {
    Open(100);
    window->Canvas()->Plot().SetView(40.5, 60.5);
    QSignalSpy clicked(window.get(), &ChartWindow::FrameClicked);
    const QPoint start = Plot().PointAt(1, 50, CanvasSize()).toPoint();
    QTest::mousePress(&Canvas(), Qt::LeftButton, {}, start);
    // Built by hand so the move carries the held left button, which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(100, 0), Canvas().mapToGlobal(start + QPoint(100, 0)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&Canvas(), &move);
    QTest::mouseRelease(&Canvas(), Qt::LeftButton, {}, start + QPoint(100, 0));
    EXPECT_TRUE(clicked.isEmpty());
    // A 100 pixel drag to the right pans the view and keeps its width of 20 frames.
    EXPECT_LT(Plot().ViewLow(), 40.5);  // dragged right: earlier frames come in
    EXPECT_NEAR(Plot().ViewHigh() - Plot().ViewLow(), 20, 1e-9);
}

TEST_F(ChartWindowTest, HoverReadoutGivesFrameTimeAndValue) {
    // The store is filled by hand rather than through Open, so that it has origins before the
    // window is built.
    Load(store, 1, 10);
    store.HasOrigins = true;
    for (int slot = 1; slot <= 10; ++slot) {
        // Frame 7 gets number 507 and time 12:00:00 plus 70 s, giving "Frame 507, 12:01:10 UTC" in
        // the readout.
        store.Origin(slot).number = 500 + slot;
        store.Origin(slot).time =
            QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0), QTimeZone::utc()).addSecs(10 * slot);
    }
    window = std::make_unique<ChartWindow>(store, &settings);
    window->resize(900, 700);
    window->show();
    const QPoint point = Plot().PointAt(1, 7, CanvasSize()).toPoint();
    // The value as the main window's value box shows it.
    const QString value = ChannelText(store.Beacon(7), 1, NumberText::UserDecimalSeparator());
    EXPECT_EQ(Canvas().ReadoutAt(point), "Frame 507, 12:01:10 UTC\nBattery Voltage: " + value + " V");
    // Forty pixels below the point is too far for any readout.
    EXPECT_EQ(Canvas().ReadoutAt(point + QPoint(0, 40)), "");
}

TEST_F(ChartWindowTest, StatusLanesShowTheStatesOverTheFrames) {
    Open(10);
    const ChartPlot::Layout layout = Plot().LayoutFor(CanvasSize());
    const QImage image = Grab();
    // Lane 0 is the transmitter power: frames 3-5 in the colour of ON.
    const auto cellAt = [&](int slot, int lane) {
        // Three pixels right of the slot's x and two below the lane's top, inside that slot's
        // cell.
        return QPoint(static_cast<int>(Plot().ToPixel(Plot().Axis().X(slot), layout)) + 3,
                      static_cast<int>(layout.lanes.top() + lane * layout.laneHeight) + 2);
    };
    const QColor on = image.pixelColor(cellAt(4, 0));
    EXPECT_EQ(image.pixelColor(cellAt(3, 0)), on);
    EXPECT_NE(image.pixelColor(cellAt(2, 0)), on);
    // The OFF frames before and after the ON run share one colour.
    EXPECT_EQ(image.pixelColor(cellAt(2, 0)), image.pixelColor(cellAt(8, 0)));
    EXPECT_EQ(Canvas().ReadoutAt(cellAt(4, 0)), "Frame 4\nFM Transmitter Power: ON");
    EXPECT_EQ(Canvas().ReadoutAt(cellAt(8, 0)), "Frame 8\nFM Transmitter Power: OFF");
    // Lane 4 is the packet interval.
    EXPECT_EQ(Canvas().ReadoutAt(cellAt(8, 4)), "Frame 8\nPacket Interval: 2 sec");

    window->SetLanesShown(false);
    // With the lanes hidden, the layout gives them an empty rectangle.
    EXPECT_TRUE(Plot().LayoutFor(CanvasSize()).lanes.isEmpty());
}

struct PictureCase {
    const char* name;
    const char* file;
    int sizeChoice;  // index in the size box; 0: the chart's own size
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class ChartWindowPicture : public ChartWindowTest, public testing::WithParamInterface<PictureCase> {};

// Written whole and readable back at the size asked for, with the chart on it.
TEST_P(ChartWindowPicture, SavedAndReadBack) {
    Open(20);
    window->SetMarker(5);
    window->SizeChoice()->setCurrentIndex(GetParam().sizeChoice);
    const QSize size = window->PictureSize();
    // A chosen size is the box item's data, read as a QSize.
    EXPECT_EQ(size, GetParam().sizeChoice ? window->SizeChoice()->currentData().toSize() : CanvasSize());
    const QString path = dir.filePath(QString::fromLatin1(GetParam().file));
    // SavePicture returns an empty string on success and a message otherwise.
    ASSERT_EQ(window->SavePicture(path), "");

    QImage image;
    // The SVG is rendered onto black, so the white checked at (5, 5) must come from the picture
    // itself.
    if (path.endsWith(".svg")) {
        QSvgRenderer renderer(path);
        ASSERT_TRUE(renderer.isValid());
        // Drawn in pixel units; its page size in mm is for 96 dpi, which
        // QSvgRenderer reads at its own 90.
        EXPECT_EQ(renderer.viewBoxF().size(), QSizeF(size));
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        renderer.render(&painter);
    } else {
        ASSERT_TRUE(image.load(path));
    }
    EXPECT_EQ(image.size(), size);
    // The marker line crosses the first panel's middle.
    QImage drawn = ChartPicture::Image(Plot(), size);
    const ChartPlot::Layout layout = Plot().LayoutFor(size);
    const QPoint marker(static_cast<int>(Plot().ToPixel(Plot().Axis().X(5), layout)),
                        static_cast<int>(layout.panels[0].center().y()));
    EXPECT_EQ(drawn.pixelColor(marker), kMarkerColour);
    EXPECT_EQ(image.pixelColor(marker).red(), kMarkerColour.red()) << "file differs from the drawing";
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChartWindowPicture,
                         testing::Values(PictureCase{"PngAtTheChartsSize", "pass.png", 0},
                                         PictureCase{"PngAtAChosenSize", "pass.PNG", 1},
                                         PictureCase{"SvgAtTheChartsSize", "pass.svg", 0},
                                         PictureCase{"SvgAtAChosenSize", "pass.svg", 2}),
                         [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST_F(ChartWindowTest, AnUnknownKindOfPictureWritesNothing) {
    Open(5);
    const QString path = dir.filePath(QStringLiteral("pass.jpg"));
    // The kind is refused before any file is created.
    EXPECT_EQ(window->SavePicture(path), "The file name must end in .png or .svg");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ChartWindowTest, AFileThatCannotBeReplacedKeepsItsBytes) {
    Open(5);
    const QString path = dir.filePath(QStringLiteral("kept.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old picture");
    file.close();
    // The existing file is made read-only, so replacing it fails and its bytes must survive.
    file.setPermissions(QFile::ReadOwner);
    EXPECT_NE(window->SavePicture(path), "");
    EXPECT_EQ(FileBytes(path), "old picture");
}

TEST_F(ChartWindowTest, CopyPutsThePictureOnTheClipboard) {
    Open(5);
    window->SizeChoice()->setCurrentIndex(1);
    window->CopyPicture();
    // Copying uses the picture size from the size box, not the canvas size.
    EXPECT_EQ(QApplication::clipboard()->image().size(), window->PictureSize());
}

TEST_F(ChartWindowTest, WheelZoomsAboutThePointerAndAllFramesResets) {
    Open(200);
    const QPoint at = Plot().PointAt(1, 50, CanvasSize()).toPoint();
    const ChartPlot::Layout before = Plot().LayoutFor(CanvasSize());
    const double under = Plot().FromPixel(at.x(), before);
    // An angle delta of 3 × 120 is three wheel notches.
    QWheelEvent wheel(at, Canvas().mapToGlobal(at), QPoint(), QPoint(0, 3 * 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Canvas(), &wheel);
    // Each notch narrows the view to 0.8 of its width: 200 becomes 102.4 after three, with the
    // frame under the pointer held in place.
    EXPECT_NEAR(Plot().ViewHigh() - Plot().ViewLow(), 200 * 0.8 * 0.8 * 0.8, 1e-9);
    EXPECT_NEAR(Plot().FromPixel(at.x(), Plot().LayoutFor(CanvasSize())), under, 1e-9);

    window->AllFramesAction()->trigger();
    // All frames means half a slot beyond the first and last frame.
    EXPECT_EQ(Plot().ViewLow(), 0.5);
    EXPECT_EQ(Plot().ViewHigh(), 200.5);
}

TEST_F(ChartWindowTest, ZoomStopsAtTwoFrames) {
    Open(200);
    // Fifty notches would give 200 × 0.8^50, well below two frames, so the width stops at 2.
    QWheelEvent wheel(QPointF(300, 100), QPointF(300, 100), QPoint(), QPoint(0, 50 * 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Canvas(), &wheel);
    EXPECT_NEAR(Plot().ViewHigh() - Plot().ViewLow(), 2, 1e-9);
}

TEST_F(ChartWindowTest, RefreshTakesInNewFramesAndKeepsAZoomedView) {
    Open(10);
    Load(store, 11, 5);
    window->Refresh();
    EXPECT_EQ(Plot().Axis().Count(), 15);
    // A view showing all frames grows to take in the new ones.
    EXPECT_EQ(Plot().ViewHigh(), 15.5);  // all frames stay in view
    window->Canvas()->Plot().SetView(2.5, 6.5);
    Load(store, 16, 1);
    window->Refresh();
    // A zoomed view is kept as it is.
    EXPECT_EQ(Plot().ViewLow(), 2.5);
    EXPECT_EQ(Plot().ViewHigh(), 6.5);
}

TEST_F(ChartWindowTest, SettingsAreRememberedByTheNextWindow) {
    Open(5);
    window->resize(640, 480);
    window->SetChannels({2, 9});
    window->SetLanesShown(false);
    // The settings are written when the window closes and is destroyed, and the next window reads
    // them back.
    window->close();
    window.reset();

    ChartWindow next(store, &settings);
    next.show();
    EXPECT_EQ(next.size(), QSize(640, 480));
    EXPECT_EQ(next.Channels(), QList<int>({2, 9}));
    EXPECT_FALSE(next.Canvas()->Plot().LanesShown());
    // The saved channels also tick their boxes in the list.
    EXPECT_EQ(next.ChannelList()->item(9)->checkState(), Qt::Checked);
}

// Whether any pixel of column `x` between `top` and `bottom` shows channel 1's
// red series, however antialiasing blends it with the white and grey.
bool ColumnHasSeries(const QImage& image, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        // Red leading green and blue by more than 50 is taken as the red series; white and grey
        // have near-equal components.
        if (c.red() - c.green() > 50 && c.red() - c.blue() > 50) return true;
    }
    return false;
}

// Made without a store, the window charts the frames it is given on a
// timeline: two passes two hours apart, frames ten minutes apart, are two
// lines, and the lanes leave the hours between them empty. Its settings are
// its own, apart from the store's window.
TEST_F(ChartWindowTest, TimelineDrawsEachStretchOfFramesApart) {
    const QDateTime start(QDate(2026, 12, 12), QTime(20, 0, 0), QTimeZone::utc());
    QList<TimedFrame> frames;
    // Passes at 0 to 20 and 140 to 160 minutes, frames numbered 1 to 6 in order.
    for (const int minutes : {0, 10, 20, 140, 150, 160})
        frames.append({start.addSecs(60 * minutes),
                       FrameFormat::Decode(FrameLines::FrameWithStatus(frames.size() + 1, "0001"))});
    // The stored channels belong to the store's window; the timeline window ignores them and shows
    // channel 1.
    settings.setValue(QStringLiteral("ChartWindow/channels"), QStringLiteral("9"));
    window = std::make_unique<ChartWindow>(&settings);
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->SetTimeline(frames);
    EXPECT_EQ(window->Channels(), QList<int>{1});
    ASSERT_TRUE(Plot().Axis().IsTimeline());
    EXPECT_EQ(Plot().Axis().Count(), 6);
    // Frame 4 is minute 140, so 20:00 plus 2 h 20 min gives 22:20.
    EXPECT_EQ(Plot().Axis().Caption(4), "Frame 4, 2026-12-12 22:20:00 UTC");

    const ChartPlot::Layout layout = Plot().LayoutFor(CanvasSize());
    const QImage image = Grab();
    // The x midway between a slot's point and the next one.
    const auto between = [&](int slot) {
        return static_cast<int>(
            (Plot().PointAt(1, slot, CanvasSize()).x() + Plot().PointAt(1, slot + 1, CanvasSize()).x()) / 2);
    };
    const int top = static_cast<int>(layout.panels[0].top()) + 1;
    const int bottom = static_cast<int>(layout.panels[0].bottom()) - 1;
    const int lane = static_cast<int>(layout.lanes.top() + layout.laneHeight / 2);
    for (const int slot : {1, 2, 4, 5}) {
        EXPECT_TRUE(ColumnHasSeries(image, between(slot), top, bottom)) << slot;
        EXPECT_NE(image.pixelColor(between(slot), lane), QColor(Qt::white)) << slot;
    }
    // Slot 3 to 4 is the two-hour gap, so neither a line nor a lane colour is drawn there.
    EXPECT_FALSE(ColumnHasSeries(image, between(3), top, bottom));
    EXPECT_EQ(image.pixelColor(between(3), lane), QColor(Qt::white));

    // The store's window, over the same frames with their times, joins them all.
    store.HasOrigins = true;
    for (const TimedFrame& frame : frames) {
        // Each frame is appended as the next slot, and that new slot is given the matching time.
        DecodeLine(store, FrameLines::FrameWithStatus(store.BeaconCount + 1, "0001"));
        store.Origin(store.BeaconCount).time = frame.time;
    }
    ChartWindow joined(store, &settings);
    joined.resize(900, 700);
    joined.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&joined));
    // This window reads the stored channel 9, unlike the timeline window.
    EXPECT_EQ(joined.Channels(), QList<int>{9});
    joined.SetChannels({1});
    ASSERT_TRUE(joined.Canvas()->Plot().Axis().IsTime());
    const ChartPlot& plot = joined.Canvas()->Plot();
    const QSize size = joined.Canvas()->size();
    // The same gap is joined by a line in the store's window.
    const int gap = static_cast<int>((plot.PointAt(1, 3, size).x() + plot.PointAt(1, 4, size).x()) / 2);
    const ChartPlot::Layout joinedLayout = plot.LayoutFor(size);
    EXPECT_TRUE(ColumnHasSeries(joined.Canvas()->grab().toImage(), gap,
                                static_cast<int>(joinedLayout.panels[0].top()) + 1,
                                static_cast<int>(joinedLayout.panels[0].bottom()) - 1));
}

// A tick label that would run into the axis's caption ("UTC") is left out:
// here 21:00, a few pixels into the view.
TEST_F(ChartWindowTest, TickLabelsKeepClearOfTheCaption) {
    const QDateTime start(QDate(2026, 12, 12), QTime(20, 0, 0), QTimeZone::utc());
    QList<TimedFrame> frames;
    for (const int minutes : {0, 10, 20, 140, 150, 160})
        frames.append(
            {start.addSecs(60 * minutes), FrameFormat::Decode(FrameLines::Frame(frames.size() + 1))});
    window = std::make_unique<ChartWindow>(&settings);
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->SetTimeline(frames);
    // The axis is in seconds from the first frame, so 3600 is 21:00; the view starts 72 s before
    // it and spans two hours.
    window->Canvas()->Plot().SetView(3600 - 72, 3600 + 3528);
    const ChartPlot::Layout layout = Plot().LayoutFor(CanvasSize());
    // The 21:00 tick must fall within 30 pixels of the plot's left edge, close enough that its
    // label would reach the caption.
    ASSERT_LT(Plot().ToPixel(3600, layout) - layout.plot.left(), 30);

    const QImage image = Grab();
    const int top = static_cast<int>(layout.axisTop) + 2;
    const int bottom = top + QFontMetrics(Canvas().font()).height() - 2;
    const int left = static_cast<int>(layout.plot.left());
    // Every pixel in the five columns left of the plot, across one text line below the axis top,
    // must be white, so no label was drawn there.
    for (int x = left - 5; x < left; ++x)
        for (int y = top; y <= bottom; ++y)
            ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

}  // namespace
