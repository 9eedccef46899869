/*
 * Checks the main window Form1 as built, without driving any decoding: its caption, fixed size and
 * grey palette, menu layout, label captions, the pixel geometry of each control, the empty
 * starting state, read-only flags and colours, fonts, and whether the longest expected texts fit.
 * Each test builds a Module1 store and a Form1 over it with '.' as the second argument, through
 * the fixture or, for the geometry cases, in the test body itself. Texts turns a control array
 * into the list of its texts in row order, so whole columns compare in one expectation.
 */
#include "window/mainwindow/Form1.h"
#include "frame/Module1.h"
#include "tests/support/ControlTexts.h"
#include "window/mainwindow/WindowFonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// store is declared before form, so it is built before form receives it and is destroyed after
// form.
class Form1Test : public testing::Test {
protected:
    Module1 store;
    Form1 form{store, u'.'};
};

TEST_F(Form1Test, WindowIsFixedGreyAndCaptioned) {
    EXPECT_EQ(form.windowTitle(), "ZORV-I CW Telemetry Decoder");
    // Equal minimum and maximum sizes mean the window cannot be resized, and its client area is
    // 641 by 642 pixels.
    EXPECT_EQ(form.centralWidget()->size(), QSize(641, 642));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    // Of the title-bar buttons, only close is left in the flags.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(form.windowIcon().availableSizes(), QList<QSize>({QSize(32, 32)}));
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(200, 253));
}

TEST_F(Form1Test, MenusHaveThePlainCaptions) {
    QStringList bar;
    for (const QAction* action : form.menuBar()->actions()) bar << action->text();
    EXPECT_EQ(bar, QStringList({"File", "Info", "Tools"}));
    // MnuFile is a QMenu reached through its menuAction, while MnuInfo is a plain QAction with no
    // submenu, so Info acts at once when clicked.
    EXPECT_EQ(form.MnuFile->menuAction(), form.menuBar()->actions()[0]);
    EXPECT_EQ(form.MnuInfo, form.menuBar()->actions()[1]);
    EXPECT_EQ(form.MnuInfo->menu(), nullptr);
    EXPECT_EQ(form.MnuFile->actions(), QList<QAction*>({form.MenuFileOpen, form.MenuFileExit}));
    EXPECT_EQ(form.MenuFileOpen->text(), "Open");
    EXPECT_EQ(form.MenuFileExit->text(), "Exit");
    EXPECT_TRUE(form.MenuFileOpen->shortcut().isEmpty());
}

TEST_F(Form1Test, CaptionsKeepTheirTrailingBlanks) {
    // The texts are compared exactly, so the trailing blanks in "3.3V Bus Voltage " and "Sun
    // Sensor Status " must be kept.
    EXPECT_EQ(Texts(form.Label1),
              QStringList({"RX S-Meter", "Battery Voltage", "Battery Current", "3.3V Bus Voltage ",
                           "Solar Cell Voltage", "Uplink Command", "Status", "Sun Sensor Threshold",
                           "Sun Sensor Status ", "Temp EPS Circuit", "COMM Temp"}));
    // Rows 5 to 8 have no unit, and their unit label holds a single blank rather than being empty.
    EXPECT_EQ(Texts(form.Label2), QStringList({"V", "V", "mA", "V", "V", " ", " ", " ", " ", "C", "C"}));
    EXPECT_EQ(Texts(form.Label3),
              QStringList({"FM Transmitter Power", "Protocol   ", "Operation Mode", "Memory Status",
                           "Packet Interval", "Sensor Flag", "Antenna Flag", "Paddle Flag",
                           "Sun Sensor Power Flag", "Sun Sensor Mode", "Sun Sensor Threshold"}));
    EXPECT_EQ(form.Frame2->title(), "Telemetry");
    EXPECT_EQ(form.Frame3->title(), "Satellite Status");
    EXPECT_EQ(form.Frame1->title(), "");
    EXPECT_EQ(form.Command1->text(), "Clear");
    EXPECT_EQ(form.MSChart1->toolTip(), "graphical value");
}

// control is a function that picks the widget out of a given form, because each case builds its
// own form; pixels is the expected geometry in the parent's coordinates.
struct PlaceCase {
    const char* name;
    QWidget* (*control)(const Form1&);
    QRect pixels;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// Twips / 15, relative to the client area or the enclosing frame.
const PlaceCase kPlaces[] = {
    {"Text4", [](const Form1& f) -> QWidget* { return f.Text4; }, QRect(8, 8, 625, 89)},
    {"Text6", [](const Form1& f) -> QWidget* { return f.Text6; }, QRect(8, 96, 585, 24)},
    {"Command1", [](const Form1& f) -> QWidget* { return f.Command1; }, QRect(592, 96, 41, 25)},
    {"Frame2", [](const Form1& f) -> QWidget* { return f.Frame2; }, QRect(8, 128, 249, 217)},
    {"Frame3", [](const Form1& f) -> QWidget* { return f.Frame3; }, QRect(264, 128, 369, 217)},
    {"Frame1", [](const Form1& f) -> QWidget* { return f.Frame1; }, QRect(8, 352, 625, 257)},
    {"MSChart1", [](const Form1& f) -> QWidget* { return f.MSChart1; }, QRect(8, 16, 609, 233)},
    {"Image1", [](const Form1& f) -> QWidget* { return f.Image1; }, QRect(232, 24, 144, 173)},
    {"Text7", [](const Form1& f) -> QWidget* { return f.Text7; }, QRect(8, 616, 481, 17)},
    {"Text2", [](const Form1& f) -> QWidget* { return f.Text2; }, QRect(504, 616, 49, 19)},
    {"HScroll1", [](const Form1& f) -> QWidget* { return f.HScroll1; }, QRect(560, 616, 73, 17)},
    {"Line1", [](const Form1& f) -> QWidget* { return f.Line1; }, QRect(-56, 0, 760, 1)},
};

// Has no fixture, so each case constructs its own Module1 and Form1.
class Form1PlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(Form1PlaceTest, Geometry) {
    Module1 store;
    Form1 form(store, u'.');
    EXPECT_EQ(GetParam().control(form)->geometry(), GetParam().pixels);
}

// The name generator gives each case a readable name such as
// Controls/Form1PlaceTest.Geometry/Text4, so these names must stay valid identifiers.
INSTANTIATE_TEST_SUITE_P(Controls, Form1PlaceTest, testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Row i starts at 24 + 16 * i, so row 0 is at 24 and row 10 at 184. The 19-pixel boxes reach 3
// pixels into the next row. Units in rows 6 to 8 start 8 pixels further left and are 25 wide, and
// the status labels in rows 0 and 1 are narrowed to 113 and 121.
TEST_F(Form1Test, RowsStepDownSixteenPixels) {
    for (int i = 0; i < Form1::kRows; ++i) {
        const int top = 24 + 16 * i;
        const bool wideUnit = i >= 6 && i <= 8;
        EXPECT_EQ(form.Option1[i]->geometry(), QRect(16, top, 17, 17)) << i;
        EXPECT_EQ(form.Label1[i]->geometry(), QRect(40, top, 129, 17)) << i;
        EXPECT_EQ(form.Text1[i]->geometry(), QRect(168, top, 49, 19)) << i;
        EXPECT_EQ(form.Label2[i]->geometry(), wideUnit ? QRect(216, top, 25, 17) : QRect(224, top, 17, 17))
            << i;
        const int labelWidth = i == 0 ? 113 : i == 1 ? 121 : 129;
        EXPECT_EQ(form.Label3[i]->geometry(), QRect(16, top, labelWidth, 17)) << i;
        EXPECT_EQ(form.Text3[i]->geometry(), QRect(144, top, 97, 19)) << i;
    }
}

TEST_F(Form1Test, StartsEmptyWithNavigatorDisabledAndSecondChannelChosen) {
    // The navigator starts disabled at 1, with a range of 1 to 32767 and single steps for both
    // arrow and page.
    EXPECT_FALSE(form.HScroll1->isEnabled());
    EXPECT_EQ(form.HScroll1->orientation(), Qt::Horizontal);
    EXPECT_EQ(form.HScroll1->minimum(), 1);
    EXPECT_EQ(form.HScroll1->maximum(), 32767);
    EXPECT_EQ(form.HScroll1->value(), 1);
    EXPECT_EQ(form.HScroll1->singleStep(), 1);
    EXPECT_EQ(form.HScroll1->pageStep(), 1);

    QList<bool> checked;
    // Only the second option button, Option1[1], starts checked.
    for (const auto* option : form.Option1) checked << option->isChecked();
    QList<bool> expected(Form1::kRows, false);
    expected[1] = true;
    EXPECT_EQ(checked, expected);

    EXPECT_EQ(Texts(form.Text1), QStringList(Form1::kRows, QString()));
    EXPECT_EQ(Texts(form.Text3), QStringList(Form1::kRows, QString()));
    EXPECT_EQ(form.Text4->toPlainText(), "");
    EXPECT_EQ(form.Text6->text(), "");
    EXPECT_EQ(form.Text7->text(), "");
    EXPECT_EQ(form.Text2->text(), "");
    EXPECT_TRUE(form.ReportNote->isHidden());
}

TEST_F(Form1Test, BoxesLockedAndColouredAsDrawn) {
    for (int i = 0; i < Form1::kRows; ++i) {
        EXPECT_TRUE(form.Text1[i]->isReadOnly()) << i;
        EXPECT_TRUE(form.Text3[i]->isReadOnly()) << i;
        // Status boxes get a pale yellow base, unlike the value boxes beside them.
        EXPECT_EQ(form.Text3[i]->palette().color(QPalette::Base), QColor(255, 255, 192)) << i;
        // The next row covers each box's bottom pixels; its text keeps to the top.
        EXPECT_EQ(form.Text1[i]->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop) << i;
        EXPECT_EQ(form.Text3[i]->alignment() & Qt::AlignVertical_Mask, Qt::AlignTop) << i;
    }
    EXPECT_TRUE(form.Text2->isReadOnly());
    EXPECT_FALSE(form.Text2->hasFrame());
    EXPECT_EQ(form.Text2->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(form.Text7->hasFrame());
    EXPECT_FALSE(form.Text7->isReadOnly());
    EXPECT_EQ(form.Text7->palette().color(QPalette::Text), QColor(128, 128, 128));
    EXPECT_EQ(form.Text4->palette().color(QPalette::Base), QColor(240, 240, 240));
    EXPECT_EQ(form.Text4->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(form.Text4->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Text6->palette().color(QPalette::Base), QColor(224, 224, 224));
}

// Inside each frame, wherever no control lies, the window's grey shows: the
// style draws the frame's line and no fill of its own.
TEST_F(Form1Test, FramesShowTheWindowGreyInside) {
    // grab renders the form into a pixmap, so pixels can be read in window coordinates.
    const QImage window = form.grab().toImage();
    const std::pair<const char*, const QGroupBox*> frames[] = {
        {"Frame1", form.Frame1}, {"Frame2", form.Frame2}, {"Frame3", form.Frame3}};
    for (const auto& [name, frame] : frames) {
        // The contents area begins with the frame's top line and its shade.
        const QRect inside = frame->contentsRect().adjusted(0, 2, 0, 0);
        // The origin converts the frame's own coordinates into window coordinates for the pixel
        // lookup.
        const QPoint origin = frame->mapTo(&form, QPoint(0, 0));
        int bare = 0;
        int grey = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                // childAt takes frame coordinates and skips any pixel covered by a child, so only
                // bare area is counted.
                if (frame->childAt(x, y)) continue;
                ++bare;
                grey += window.pixelColor(origin + QPoint(x, y)) == QColor(224, 224, 224);
            }
        // Requiring more than 200 bare pixels keeps the colour check from passing on an empty
        // area.
        EXPECT_GT(bare, 200) << name;
        EXPECT_EQ(grey, bare) << name;
    }
}

TEST_F(Form1Test, StatusBoxesLieOverThePicture) {
    // The right end of each status box overlaps the picture's left edge.
    for (int j = 0; j < Form1::kRows; ++j) {
        // Text3 spans x 144 to 240 and Image1 spans 232 to 375, so x 236 lies in both. childAt
        // returning the box shows that the box is stacked above the picture.
        const QPoint overlap(236, form.Text3[j]->geometry().center().y());
        ASSERT_TRUE(form.Image1->geometry().contains(overlap)) << j;
        EXPECT_EQ(form.Frame3->childAt(overlap), form.Text3[j]) << j;
    }
}

TEST_F(Form1Test, FontsAreTheChosenOnes) {
    // QFontInfo reports the family actually matched, so this fails if the chosen font cannot be
    // resolved on the machine.
    EXPECT_EQ(QFontInfo(form.Label1[0]->font()).family(), WindowFonts::kSansFamily);
    EXPECT_EQ(QFontInfo(form.Text4->font()).family(), WindowFonts::kMonoFamily);
    EXPECT_TRUE(QFontInfo(form.Text4->font()).fixedPitch());
    // Sizes are checked in pixels, which do not change with screen resolution.
    EXPECT_EQ(form.Label1[0]->font().pixelSize(), 11);
    EXPECT_EQ(form.Text4->font().pixelSize(), 13);
    EXPECT_EQ(form.Text6->font().pixelSize(), 16);
    EXPECT_TRUE(form.Text6->font().bold());
    EXPECT_TRUE(form.Frame2->font().bold());
    EXPECT_FALSE(form.Label1[0]->font().bold());
}

TEST_F(Form1Test, LongestTextsFitTheirBoxes) {
    for (const auto* label : form.Label1)
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    for (const auto* label : form.Label3)
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    // A line edit keeps a few pixels of frame and margin on each side.
    constexpr int kEditChrome = 8;
    // For "-384.22" in the 49-pixel value box, the text advance may be at most 41 pixels once the
    // chrome is added.
    const QLineEdit* value = form.Text1[2];
    EXPECT_LE(value->fontMetrics().horizontalAdvance("-384.22") + kEditChrome, value->width());
    // "NOT EXPANDED" must fit within 89 pixels of the 97-pixel status box.
    const QLineEdit* status = form.Text3[2];
    EXPECT_LE(status->fontMetrics().horizontalAdvance("NOT EXPANDED") + kEditChrome, status->width());
    // The sample frame line must fit within 577 pixels of the 585-pixel Text6.
    EXPECT_LE(form.Text6->fontMetrics().horizontalAdvance("ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A") +
                  kEditChrome,
              form.Text6->width());
}

}  // namespace
