/*
 * Drives the real main window with a store on disk and checks, after each action, what it shows,
 * plots and writes to the info file. The actions are pasting or typing into the paste box, moving
 * the navigator, clicking channel buttons, Clear, File > Open and Info. The fixture builds a Form1
 * on a Module1 store and spies on FrameShown, so each test can read which frame numbers were shown
 * and how often. AnswerDialog swaps the common dialog's backend, so File > Open gets a chosen path
 * and records how the dialog was set up. Parameterised suites run each clipboard line break and
 * each kind of path that is not a regular file.
 */
#include "frame/ChannelPlotValue.h"
#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "output/InfoFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"
#include "tests/support/TempWorkingDir.h"
#include "window/dialogs/Info.h"
#include "window/mainwindow/Form1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Base colours of the Text1 boxes: white for every channel not chosen, the pale yellow for the
// chosen channel's box.
const QColor kWhite(255, 255, 255);
const QColor kChosen(255, 255, 192);

// Collects the first argument of each FrameShown emission, in order. A smaller load that clamps
// the navigator gives, for example, {4, 4}.
QList<int> Shown(const QSignalSpy& spy) {
    QList<int> numbers;
    for (const QList<QVariant>& call : spy) numbers << call.at(0).toInt();
    return numbers;
}

// Reads the Base palette colour of each Text1 box in row order, to compare against OnlyChosen.
QList<QColor> Backgrounds(const Form1& form) {
    QList<QColor> colours;
    for (const QLineEdit* box : form.Text1) colours << box->palette().color(QPalette::Base);
    return colours;
}

// Gives kRows entries of white with entry k pale yellow. For example, OnlyChosen(2) marks only the
// third box. k has to be a row index from 0 to kRows - 1.
QList<QColor> OnlyChosen(int k) {
    QList<QColor> colours(Form1::kRows, kWhite);
    colours[k] = kChosen;
    return colours;
}

// The chart holds values to the 15 significant digits of their text.
std::string Digits15(double value) { return QString::number(value, 'g', 15).toStdString(); }

// Members are built in declaration order: the store before the form that is handed it, and the spy
// after the form it watches.
class Form1EventsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.IsValid()); }
    // An Info dialog opened by MnuInfo is deleted here, and posted DeferredDelete events are sent,
    // so no window from one test is still around in the next.
    void TearDown() override {
        delete form.InfoLauncher.Current();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Pastes `count` frames, as the operator would with Qt's own line breaks.
    void Paste(int count) { form.Text4->setPlainText(FrameLines::Frames(count, QStringLiteral("\n"))); }
    // Sets the navigator as the operator would move it; the later checks of Text2 show the window
    // follows the value.
    void MoveTo(int value) { form.HScroll1->setValue(value); }
    // Each time the form asks the dialog, the dialog as it was set up is kept in asked and the
    // given path comes back. An empty path is how the tests answer Cancel.
    void AnswerDialog(const QString& path) {
        form.CommonDialog1.SetBackend([this, path](const CommonDialog& dialog) {
            asked.append(dialog);
            return path;
        });
    }

    TempWorkingDir dir;
    Module1 store;
    Form1 form{store, u'.'};
    // Records every FrameShown emission since the last clear(), so a test can check both which
    // frame was shown and that it was shown only once.
    QSignalSpy shown{&form, &Form1::FrameShown};
    QList<CommonDialog> asked;
};

// Five frames give a navigator from 1 to 5, one FrameShown(1), channel 0 checked and highlighted,
// and a chart row for every frame. The info file holds frame 1.
TEST_F(Form1EventsTest, FirstLoadShowsFrameOneOfNWithChannelZeroPlotted) {
    Paste(5);
    EXPECT_EQ(store.BeaconCount, 5);
    EXPECT_TRUE(form.HScroll1->isEnabled());
    EXPECT_EQ(form.HScroll1->minimum(), 1);
    EXPECT_EQ(form.HScroll1->maximum(), 5);
    EXPECT_EQ(form.Text2->text(), "#1 / 5");
    EXPECT_EQ(Shown(shown), QList<int>({1}));
    EXPECT_EQ(form.Text6->text(), store.Beacon(1).FrameText);
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_EQ(Backgrounds(form), OnlyChosen(0));
    EXPECT_EQ(form.Frame1->title(), "RX S-Meter  [V]");
    ASSERT_EQ(form.MSChart1->RowCount(), 5);
    EXPECT_EQ(Digits15(form.MSChart1->Value(5)), Digits15(ChannelPlotValue(store.Beacon(5), 0)));
    EXPECT_TRUE(FileBytes(store.InfoPath).contains(store.Beacon(1).FrameText.toLatin1()));
}

// Going from five frames to eight with frame 3 on display keeps frame 3 and shows it only once.
TEST_F(Form1EventsTest, LargerLoadKeepsTheFrameOnDisplay) {
    Paste(5);
    MoveTo(3);
    shown.clear();
    Paste(8);
    EXPECT_EQ(form.Text2->text(), "#3 / 8");
    EXPECT_EQ(Shown(shown), QList<int>({3}));
    EXPECT_EQ(form.Text6->text(), store.Beacon(3).FrameText);
}

// From frame 6 of eight, a load of four clamps the navigator to 4, and FrameShown is expected
// twice with 4.
TEST_F(Form1EventsTest, SmallerLoadEndsAtItsLastFrameShownTwice) {
    Paste(8);
    MoveTo(6);
    shown.clear();
    Paste(4);
    EXPECT_EQ(form.HScroll1->value(), 4);
    EXPECT_EQ(form.Text2->text(), "#4 / 4");
    EXPECT_EQ(Shown(shown), QList<int>({4, 4}));
    EXPECT_EQ(form.Text6->text(), store.Beacon(4).FrameText);
}

TEST_F(Form1EventsTest, NavigatorShowsTheFrameAtItsValue) {
    Paste(6);
    shown.clear();
    // A click three pixels in from the right edge lands on the scroll bar's right arrow, so the
    // value steps once, from 1 to 2.
    QTest::mouseClick(form.HScroll1, Qt::LeftButton, {},
                      QPoint(form.HScroll1->width() - 3, form.HScroll1->height() / 2));
    EXPECT_EQ(form.HScroll1->value(), 2);
    EXPECT_EQ(form.Text2->text(), "#2 / 6");
    EXPECT_EQ(Shown(shown), QList<int>({2}));
    EXPECT_TRUE(FileBytes(store.InfoPath).contains(store.Beacon(2).FrameText.toLatin1()));
}

// Types the frame one character at a time. Every keystroke reloads, so before the last character
// there is no frame and Text2 reads "#0 / 0". Just before the last character, channel 4 is
// clicked, so the check after it shows that the load resets the selection to channel 0.
TEST_F(Form1EventsTest, EveryKeystrokeReloadsAndTheFrameAppearsAtTheThirtiethCharacter) {
    const QString frame = FrameLines::Frame(7);
    form.show();
    form.Text4->setFocus();
    for (int typed = 1; typed <= frame.size(); ++typed) {
        if (typed == frame.size()) QTest::mouseClick(form.Option1[4], Qt::LeftButton);
        QTest::keyClicks(form.Text4, frame.mid(typed - 1, 1));
        const int frames = typed == frame.size() ? 1 : 0;
        ASSERT_EQ(store.BeaconCount, frames) << typed;
        ASSERT_EQ(form.Text2->text(), QStringLiteral("#%1 / %1").arg(frames)) << typed;
    }
    EXPECT_EQ(form.Text6->text(), store.Beacon(1).FrameText);
    EXPECT_TRUE(form.Option1[0]->isChecked());
    EXPECT_EQ(Backgrounds(form), OnlyChosen(0));
    // One more character makes the line too long to be a frame, and the load leaves the store
    // empty.
    QTest::keyClicks(form.Text4, QStringLiteral("0"));
    EXPECT_EQ(store.BeaconCount, 0);
}

// Two frames after Return show the break reached the loader as a line end.
TEST_F(Form1EventsTest, LineBreaksReachTheLoaderAsCrLf) {
    QTest::keyClicks(form.Text4, FrameLines::Frame(1));
    QTest::keyClick(form.Text4, Qt::Key_Return);
    QTest::keyClicks(form.Text4, FrameLines::Frame(2));
    EXPECT_EQ(store.BeaconCount, 2);
    EXPECT_EQ(form.Text2->text(), "#1 / 2");
}

// Shift+Enter breaks a line like Enter; a no-break space is no blank, so the
// line that holds one is 31 characters long and no frame.
TEST_F(Form1EventsTest, ShiftEnterBreaksALineAndANoBreakSpaceIsNoBlank) {
    // The no-break space after four characters makes a 31-character line that does not decode.
    // QChar::LineSeparator, which stands in for the break Shift+Enter makes in the box, still ends
    // the line, so only Frame(4) is loaded.
    const QString frame = FrameLines::Frame(3);
    form.Text4->setPlainText(frame.left(4) + QChar(QChar::Nbsp) + frame.mid(4) + QChar(QChar::LineSeparator) +
                             FrameLines::Frame(4));
    ASSERT_EQ(store.BeaconCount, 1);
    EXPECT_EQ(store.Beacon(1), FrameFormat::Decode(FrameLines::Frame(4)));
    // With an ordinary space in the same place, the line decodes as one frame, so only the
    // no-break space is refused as a blank.
    form.Text4->setPlainText(frame.left(4) + QChar(u' ') + frame.mid(4));
    EXPECT_EQ(store.BeaconCount, 1);
}

// Focus starts in the paste box; Tab and Shift+Tab move it between the
// controls as in any form. A tab typed into the box would instead run a load of
// a text that no longer holds the frames.
TEST_F(Form1EventsTest, TabMovesTheFocusAndLeavesThePasteBoxAlone) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Focus starts in the paste box as soon as the window is active.
    EXPECT_EQ(QApplication::focusWidget(), form.Text4);
    Paste(3);
    form.Text4->moveCursor(QTextCursor::End);  // after the last frame
    const std::string text = form.Text4->toPlainText().toStdString();
    shown.clear();

    // Tab moves focus off the box without changing its text, reloading or emitting FrameShown.
    QTest::keyClick(form.Text4, Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    EXPECT_NE(next, form.Text4);
    EXPECT_EQ(form.Text4->toPlainText().toStdString(), text);
    EXPECT_EQ(store.BeaconCount, 3);
    EXPECT_EQ(form.Text2->text(), "#1 / 3");
    EXPECT_TRUE(shown.isEmpty());

    ASSERT_NE(next, nullptr);
    // Shift+Tab from the next control brings focus back. Backtab with Shift, as some platforms
    // send it, leaves the box again.
    QTest::keyClick(next, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.Text4);
    QTest::keyClick(form.Text4, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), form.Text4);
    EXPECT_EQ(form.Text4->toPlainText().toStdString(), text);
    EXPECT_EQ(store.BeaconCount, 3);
}

// Tabs that come with pasted text stay in it: a line that holds one is no frame.
TEST_F(Form1EventsTest, PastedTabsStayInTheText) {
    // The tab comes from the clipboard, so the box keeps it, and that line is refused. Only
    // Frame(6) is loaded.
    const QString frame = FrameLines::Frame(5);
    QApplication::clipboard()->setText(frame.left(4) + u'\t' + frame.mid(4) + u'\n' + FrameLines::Frame(6));
    form.Text4->paste();
    EXPECT_TRUE(form.Text4->toPlainText().contains(u'\t'));
    ASSERT_EQ(store.BeaconCount, 1);
    EXPECT_EQ(store.Beacon(1), FrameFormat::Decode(FrameLines::Frame(6)));
}

// One clipboard line break and the name that Google Test prints for it.
struct ClipboardBreakCase {
    const char* name;
    const char* lineBreak;
};

void PrintTo(const ClipboardBreakCase& c, std::ostream* os) { *os << c.name; }

class ClipboardBreakTest : public Form1EventsTest, public testing::WithParamInterface<ClipboardBreakCase> {};

// Whatever line break the clipboard gives, the paste box ends a line at it:
// a lone LF or CR too, which the paste loader by itself would keep inside
// its line.
TEST_P(ClipboardBreakTest, EachBreakEndsALine) {
    const QString lineBreak = QString::fromLatin1(GetParam().lineBreak);
    // The break also follows the last frame, so a trailing break must not add or spoil a frame.
    QApplication::clipboard()->setText(FrameLines::Frame(1) + lineBreak + FrameLines::Frame(2) + lineBreak);
    form.Text4->paste();
    ASSERT_EQ(store.BeaconCount, 2);
    EXPECT_EQ(store.Beacon(2), FrameFormat::Decode(FrameLines::Frame(2)));
}

// Runs the test once each for LF, CR and CRLF; the lambda names each run after its case.
INSTANTIATE_TEST_SUITE_P(Breaks, ClipboardBreakTest,
                         testing::Values(ClipboardBreakCase{"Lf", "\n"}, ClipboardBreakCase{"Cr", "\r"},
                                         ClipboardBreakCase{"CrLf", "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Clear empties a box that held frames, and that runs a load with no frames. The info path goes
// back to zorv1_cw.info, the file holds only the header, Text2 reads "#0 / 0", the navigator's
// minimum equals its maximum, and nothing is shown.
TEST_F(Form1EventsTest, ClearLoadsNothingAndShowsNoEarlierFrame) {
    Paste(3);
    shown.clear();
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    EXPECT_TRUE(form.Text4->toPlainText().isEmpty());
    EXPECT_EQ(store.BeaconCount, 0);
    EXPECT_EQ(store.InfoPath, "zorv1_cw.info");
    EXPECT_EQ(form.Text2->text(), "#0 / 0");
    EXPECT_EQ(form.HScroll1->minimum(), form.HScroll1->maximum());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(form.Text6->text().isEmpty());
    for (int i = 0; i < Form1::kRows; ++i) {
        EXPECT_TRUE(form.Text1[i]->text().isEmpty()) << i;
        EXPECT_TRUE(form.Text3[i]->text().isEmpty()) << i;
    }
    EXPECT_EQ(FileBytes(store.InfoPath), InfoFile::Header());
    EXPECT_EQ(form.MSChart1->RowCount(), 0);
}

// The caption names channel 0 after every load; a curve of the earlier load
// left beneath it would show another channel under that name.
TEST_F(Form1EventsTest, LoadWithoutFramesLeavesTheChartEmpty) {
    const QString log = dir.FilePath("noise.txt");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("qsb, 599\r\nZORV 12\r\n");
    file.close();

    // Runs once through the paste box and once through File > Open, each time after four frames
    // with channel 9 chosen. The chart must come back empty, under the channel 0 caption.
    for (const bool fromLog : {false, true}) {
        Paste(4);
        QTest::mouseClick(form.Option1[9], Qt::LeftButton);
        form.MSChart1->Flush();
        ASSERT_EQ(form.MSChart1->Series()->count(), 4);
        if (fromLog) {
            AnswerDialog(log);
            form.MenuFileOpen->trigger();
        } else {
            form.Text4->setPlainText(QStringLiteral("qsb, 599"));
        }
        form.MSChart1->Flush();
        EXPECT_EQ(store.BeaconCount, 0) << fromLog;
        EXPECT_EQ(form.Frame1->title(), "RX S-Meter  [V]") << fromLog;
        EXPECT_EQ(form.MSChart1->RowCount(), 0) << fromLog;
        EXPECT_EQ(form.MSChart1->Series()->count(), 0) << fromLog;
    }
}

// Unlike Clear on a box with frames, Clear on an empty box runs no load: the navigator stays
// disabled, Text2 stays empty and no info path is set.
TEST_F(Form1EventsTest, ClearOnAnEmptyBoxRunsNoLoad) {
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    EXPECT_FALSE(form.HScroll1->isEnabled());
    EXPECT_TRUE(form.Text2->text().isEmpty());
    EXPECT_TRUE(store.InfoPath.isEmpty());
}

// Two loads without frames after moving to frame 3 must not carry that position over. The next
// load starts at frame 1 and shows it once.
TEST_F(Form1EventsTest, LoadAfterANoFrameLoadStartsAtFrameOneOnce) {
    Paste(4);
    MoveTo(3);
    form.Text4->setPlainText(QStringLiteral("no frame here"));
    form.Text4->setPlainText(QStringLiteral("still none"));
    EXPECT_EQ(form.Text2->text(), "#0 / 0");
    shown.clear();
    Paste(2);
    EXPECT_EQ(form.HScroll1->minimum(), 1);
    EXPECT_EQ(form.HScroll1->maximum(), 2);
    EXPECT_EQ(form.Text2->text(), "#1 / 2");
    EXPECT_EQ(Shown(shown), QList<int>({1}));
}

// Ten frames after fifty must leave exactly ten chart rows, labelled 1 to 10, with no rows left
// over from the larger load.
TEST_F(Form1EventsTest, FiftyFramesThenTenLeaveTenRows) {
    Paste(50);
    Paste(10);
    form.MSChart1->Flush();
    QStringList labels;
    for (int i = 1; i <= form.MSChart1->RowCount(); ++i) labels << form.MSChart1->RowLabel(i);
    EXPECT_EQ(labels, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

// Maps a widget's rectangle into its window's coordinates, so nested controls can be compared with
// the note.
QRect InWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The note of frames passed over lies where it hides nothing: in the window,
// over no control, and every control keeps its place.
TEST_F(Form1EventsTest, FramesPastTheStoreAreNotedUntilALoadFits) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QSize window = form.size();
    QList<std::pair<QWidget*, QRect>> controls;
    for (QWidget* control : form.findChildren<QWidget*>())
        if (control->isVisible() && !control->isWindow()) controls.append({control, InWindow(control)});

    // The store stops at 200 frames, so the note counts the 3 that were passed over.
    Paste(203);
    EXPECT_EQ(store.BeaconCount, 200);
    QLabel* note = form.LoadNote;
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains("3 further frames")) << note->text().toStdString();
    // Events are processed before the note's rectangle is measured, so the layout has placed it.
    QCoreApplication::processEvents();
    const QRect noteArea = InWindow(note);
    EXPECT_TRUE(QRect(QPoint(0, 0), form.size()).contains(noteArea));
    for (const auto& [control, place] : controls) {
        // Widgets that contain the note are skipped, because they overlap it by nature.
        if (control->isAncestorOf(note)) continue;
        EXPECT_EQ(InWindow(control), place) << control->metaObject()->className();
        EXPECT_FALSE(place.intersects(noteArea)) << control->metaObject()->className();
    }

    // With one frame over, the note uses the singular. With exactly 200, the note is hidden and
    // the window returns to its first size.
    Paste(201);
    EXPECT_TRUE(note->text().contains("1 further frame:")) << note->text().toStdString();
    Paste(200);
    EXPECT_TRUE(note->isHidden());
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), window);
}

// Clicking channel 2 moves the highlight and the caption to it. The chart's row 4 holds the
// frame's channel 2 value, compared to 15 significant digits.
TEST_F(Form1EventsTest, ChannelClickHighlightsAndPlots) {
    Paste(4);
    QTest::mouseClick(form.Option1[2], Qt::LeftButton);
    EXPECT_TRUE(form.Option1[2]->isChecked());
    EXPECT_FALSE(form.Option1[0]->isChecked());
    EXPECT_EQ(Backgrounds(form), OnlyChosen(2));
    EXPECT_EQ(form.Frame1->title(), "Battery Current  [mA]");
    EXPECT_EQ(Digits15(form.MSChart1->Value(4)), Digits15(ChannelPlotValue(store.Beacon(4), 2)));
}

// The caption and chart are blanked by hand first, so only a rerun of the handler for the
// already-checked button can restore them.
TEST_F(Form1EventsTest, ClickOnTheSelectedChannelRunsItsHandlerAgain) {
    Paste(4);
    form.Frame1->setTitle(QString());
    form.MSChart1->SetSeries({0.0}, {"1"});
    QTest::mouseClick(form.Option1[0], Qt::LeftButton);
    EXPECT_EQ(form.Frame1->title(), "RX S-Meter  [V]");
    EXPECT_EQ(form.MSChart1->RowCount(), 4);
}

// Before any load, a channel click sets the caption and highlight but leaves the chart empty.
TEST_F(Form1EventsTest, ChannelClickBeforeAnyLoadLeavesTheChartAlone) {
    QTest::mouseClick(form.Option1[3], Qt::LeftButton);
    EXPECT_EQ(form.Frame1->title(), "3.3V Bus Voltage   [V]");
    EXPECT_EQ(Backgrounds(form), OnlyChosen(3));
    EXPECT_EQ(form.MSChart1->RowCount(), 0);
}

// The dialog is asked once, with no file name, the first of its two filters chosen, and the log
// filter before All Files. The info file is named after the log and put beside it, and the busy
// pointer is gone afterwards.
TEST_F(Form1EventsTest, OpenSetsTheDialogUpAndLoadsTheChosenLog) {
    const QString log = dir.FilePath("pass1.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt"), log));
    AnswerDialog(log);
    form.MenuFileOpen->trigger();

    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].FileName.isEmpty());
    EXPECT_EQ(asked[0].FilterIndex, 1);
    ASSERT_EQ(asked[0].FilterEntries().size(), 2);
    EXPECT_EQ(asked[0].FilterEntries()[0].description, "Log Files (Text Files (*.txt)");
    EXPECT_EQ(asked[0].FilterEntries()[0].pattern, "*.txt");
    EXPECT_EQ(asked[0].FilterEntries()[1].description, "All Files (*.*)");
    EXPECT_EQ(asked[0].FilterEntries()[1].pattern, "*.*");

    EXPECT_EQ(store.LogFileName, log);
    EXPECT_EQ(form.Text7->text(), log);
    EXPECT_EQ(store.InfoPath, dir.FilePath("pass1.info"));
    ASSERT_GT(store.BeaconCount, 1);
    EXPECT_EQ(form.Text2->text(), QStringLiteral("#1 / %1").arg(store.BeaconCount));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // busy pointer over
    EXPECT_TRUE(FileBytes(store.InfoPath).contains(store.Beacon(1).FrameText.toLatin1()));
}

// File > Open through Qt's own file dialog, answered as the operator would:
// the log's name typed into it and Return.
TEST_F(Form1EventsTest, OpenThroughTheFileDialogLoadsTheTypedLog) {
    const QString log = dir.FilePath("pass1.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt"), log));
    form.show();
    bool answered = false;
    // The zero timer fires once the modal dialog's event loop runs. It types the name into Qt's
    // own file name field, "fileNameEdit". With no visible dialog it returns, and with no such
    // field it rejects the dialog, so in either case answered stays false and the assertion fails
    // instead of the test hanging.
    QTimer::singleShot(0, [&] {
        QFileDialog* open = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
                open = dialog;
        if (!open) return;
        open->setDirectory(dir.FilePath(QString()));
        auto* name = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            open->reject();
            return;
        }
        QTest::keyClicks(name, QStringLiteral("pass1.txt"));
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    form.MenuFileOpen->trigger();

    ASSERT_TRUE(answered);
    EXPECT_EQ(store.LogFileName, log);
    EXPECT_EQ(form.Text7->text(), log);
    ASSERT_GT(store.BeaconCount, 1);
    EXPECT_EQ(form.Text2->text(), QStringLiteral("#1 / %1").arg(store.BeaconCount));
    EXPECT_EQ(form.Text6->text(), store.Beacon(1).FrameText);
    EXPECT_TRUE(FileBytes(dir.FilePath("pass1.info")).contains(store.Beacon(1).FrameText.toLatin1()));
}

// Cancel empties Text7 and the log name but keeps the frames, the position, the info file and the
// display.
TEST_F(Form1EventsTest, CancelledDialogEmptiesOnlyTheFileName) {
    Paste(3);
    MoveTo(2);
    form.Text7->setText(QStringLiteral("typed"));
    const QByteArray info = FileBytes(store.InfoPath);
    shown.clear();
    AnswerDialog(QString());
    form.MenuFileOpen->trigger();
    EXPECT_TRUE(form.Text7->text().isEmpty());
    EXPECT_TRUE(store.LogFileName.isEmpty());
    EXPECT_EQ(store.BeaconCount, 3);
    EXPECT_EQ(form.Text2->text(), "#2 / 3");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(FileBytes(store.InfoPath), info);
}

// A missing log is reported once, naming it with native separators. Frames, info file, display and
// cursor are left as they were.
TEST_F(Form1EventsTest, UnreadableLogIsToldAndChangesNothingElse) {
    Paste(3);
    const QString infoPath = store.InfoPath;
    const QByteArray info = FileBytes(infoPath);
    const QString frameText = form.Text6->text();
    QStringList told;
    form.TellOperator = [&told](const QString&, const QString& message) { told << message; };
    const QString missing = dir.FilePath("gone.txt");
    AnswerDialog(missing);
    shown.clear();
    form.MenuFileOpen->trigger();

    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(missing))) << told[0].toStdString();
    EXPECT_EQ(store.BeaconCount, 3);
    EXPECT_EQ(store.InfoPath, infoPath);
    EXPECT_EQ(FileBytes(infoPath), info);
    EXPECT_EQ(form.Text6->text(), frameText);
    EXPECT_EQ(form.Text2->text(), "#1 / 3");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

struct NotRegularCase {
    const char* name;
    const char* path;  // "" for a named pipe made in the test's folder
};

void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.name; }

class NotARegularFileTest : public Form1EventsTest, public testing::WithParamInterface<NotRegularCase> {};

// Opening a named pipe waits for a writer and /dev/zero never ends: either
// would hold the window for good. The log is refused before anything opens it.
TEST_P(NotARegularFileTest, IsRefusedAtOnceAndChangesNothing) {
    // An empty path in the case stands for a FIFO made here with owner-only read and write rights.
    QString path = QString::fromUtf8(GetParam().path);
    if (path.isEmpty()) {
        path = dir.FilePath("pipe.txt");
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    Paste(3);
    MoveTo(2);
    const QString infoPath = store.InfoPath;
    const QByteArray info = FileBytes(infoPath);
    QStringList told;
    form.TellOperator = [&told](const QString&, const QString& message) { told << message; };
    AnswerDialog(path);
    shown.clear();

    // Should the load open the pipe after all, a writer comes after a while
    // and ends it, so the test fails instead of hanging.
    std::promise<void> finished;
    // Waits up to five seconds for the test to finish. Opening a FIFO for writing with O_NONBLOCK
    // succeeds only while a reader is blocked opening it, so this open ends only a load that got
    // stuck.
    std::thread writer([&path, done = finished.get_future()] {
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    QElapsedTimer clock;
    clock.start();
    form.MenuFileOpen->trigger();
    const qint64 elapsed = clock.elapsed();
    // Lets the writer return at once instead of waiting out its five seconds, then joins it.
    finished.set_value();
    writer.join();

    // Two seconds is well under the writer's five, so a load that ended only because of the writer
    // still fails here.
    EXPECT_LT(elapsed, 2000);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(path))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("not a regular file")) << told[0].toStdString();
    // Unlike Cancel, a refused path stays in Text7; the frames, the info file and frame 2 on
    // display stay too.
    EXPECT_EQ(form.Text7->text(), path);
    EXPECT_EQ(store.BeaconCount, 3);
    EXPECT_EQ(store.InfoPath, infoPath);
    EXPECT_EQ(FileBytes(infoPath), info);
    EXPECT_EQ(form.Text2->text(), "#2 / 3");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, NotARegularFileTest,
                         testing::Values(NotRegularCase{"NamedPipe", ""},
                                         NotRegularCase{"EndlessDevice", "/dev/zero"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second Info click must not open another Info window; only one visible window remains.
TEST_F(Form1EventsTest, TwoInfoClicksLeaveOneDialog) {
    form.MnuInfo->trigger();
    form.MnuInfo->trigger();
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Info*>(widget) && widget->isVisible()) ++open;
    EXPECT_EQ(open, 1);
}

TEST_F(Form1EventsTest, ExitClosesTheInfoDialogToo) {
    form.show();
    form.MnuInfo->trigger();
    QPointer<Info> info = form.InfoLauncher.Current();
    ASSERT_TRUE(info && info->isVisible());
    form.MenuFileExit->trigger();
    // Deferred deletes are flushed so the QPointer turns null if the dialog was deleted rather
    // than hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(info.isNull() || !info->isVisible());
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
