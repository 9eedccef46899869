// The window's desktop habits on the real window: a log named on the command
// line or dropped on the window, Tools > Recent logs, and the keys.
#include "frame/Module1.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"
#include "tests/support/TempWorkingDir.h"
#include "window/mainwindow/Form1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <ostream>
#include <string>

namespace {

QList<int> Shown(const QSignalSpy& spy) {
    QList<int> numbers;
    for (const QList<QVariant>& call : spy) numbers << call.at(0).toInt();
    return numbers;
}

// The control Qt hands a drag over `control` to: it, or the nearest one
// around it that takes drops.
QWidget* DropTarget(QWidget* control) {
    while (control && !control->acceptDrops()) control = control->parentWidget();
    return control;
}

// Drags `mime` over `control` and drops it there, as a file manager would;
// false when the control refuses the drag. What the drop starts runs after it.
bool DragAndDrop(QWidget* control, const QMimeData& mime) {
    QWidget* target = DropTarget(control);
    const QPoint at = control->mapTo(target->window(), control->rect().center());
    const QPoint local = target->mapFrom(target->window(), at);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(local, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(local), enter.dropAction(), &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::sendPostedEvents();
    return drop.isAccepted();
}

class Form1HabitsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        form.Settings = &settings;
        form.TellOperator = [this](const QString&, const QString& message) { told << message; };
    }

    // A log of `frames` frames named `name` in the test's folder.
    QString Log(const QString& name, int frames) {
        const QString path = dir.FilePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(FrameLines::Frames(frames).toLatin1());
        return path;
    }
    void Show() {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The entries of Tools > Recent logs as the opened menu lists them.
    QList<QAction*> RecentEntries() {
        form.MnuTools->popup(QPoint());
        const QList<QAction*> entries = form.MnuToolsRecent->actions();
        form.MnuTools->close();
        return entries;
    }
    QStringList RecentLogs() {
        QStringList captions;
        for (const QAction* entry : RecentEntries()) captions << entry->text();
        return captions;
    }
    static QString Caption(const QString& path) { return QDir::toNativeSeparators(path); }

    TempWorkingDir dir;
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath("habits.ini"), QSettings::IniFormat};
    Module1 store;
    Form1 form{store, u'.'};
    QSignalSpy shown{&form, &Form1::FrameShown};
    QStringList told;
};

// --- The log named on the command line -------------------------------------

struct CommandLineCase {
    const char* name;
    QStringList before;  // the words before the log's name
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public Form1HabitsTest, public testing::WithParamInterface<CommandLineCase> {};

// The program opens the log as File > Open does: its info file beside it is
// byte for byte the one this window writes for the same log.
TEST_P(CommandLineTest, OpensTheNamedLog) {
    const QString log = dir.FilePath("pass1.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt"), log));
    Module1 referenceStore;
    Form1 reference(referenceStore);
    ASSERT_TRUE(reference.OpenLog(log));
    const QByteArray expected = FileBytes(referenceStore.InfoPath);
    ASSERT_TRUE(expected.contains(referenceStore.Beacon(1).FrameText.toLatin1()));
    ASSERT_TRUE(QFile::remove(referenceStore.InfoPath));

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ZORV_CW_BINARY),
                  GetParam().before + QStringList{log, QStringLiteral("--quit-after-show")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(FileBytes(dir.FilePath("pass1.info")), expected);
}

INSTANTIATE_TEST_SUITE_P(Words, CommandLineTest,
                         testing::Values(CommandLineCase{"FileName", {}},
                                         CommandLineCase{"LoadOption", {QStringLiteral("--load")}},
                                         CommandLineCase{"AfterDoubleDash", {QStringLiteral("--")}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Drops -----------------------------------------------------------------

struct DropPlaceCase {
    const char* name;
    QWidget* (*control)(const Form1&);
};

void PrintTo(const DropPlaceCase& c, std::ostream* os) { *os << c.name; }

class LogDropTest : public Form1HabitsTest, public testing::WithParamInterface<DropPlaceCase> {};

// Wherever on the window it lands, even on a control that takes dropped text,
// a log opens as through File > Open and no control takes its name as text.
TEST_P(LogDropTest, OpensTheLog) {
    form.Text4->setPlainText(FrameLines::Frame(9));
    const QString log = Log(QStringLiteral("dropped.txt"), 5);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(log)});
    mime.setText(log);  // file managers give the name as text as well
    shown.clear();

    ASSERT_TRUE(DragAndDrop(GetParam().control(form), mime));
    EXPECT_EQ(store.LogFileName, log);
    EXPECT_EQ(form.Text7->text(), log);
    EXPECT_EQ(form.Text2->text(), "#1 / 5");
    EXPECT_EQ(Shown(shown), QList<int>({1}));
    EXPECT_EQ(form.Text6->text(), store.Beacon(1).FrameText);
    EXPECT_EQ(form.Text4->toPlainText(), FrameLines::Frame(9));
    EXPECT_TRUE(told.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, LogDropTest,
    testing::Values(DropPlaceCase{"WindowBackground", [](const Form1& f) -> QWidget* { return f.Frame3; }},
                    DropPlaceCase{"PasteBox", [](const Form1& f) -> QWidget* { return f.Text4->viewport(); }},
                    DropPlaceCase{"FrameText", [](const Form1& f) -> QWidget* { return f.Text6; }},
                    DropPlaceCase{"LogFileName", [](const Form1& f) -> QWidget* { return f.Text7; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedDropCase {
    const char* name;
    QString text;
    QList<QUrl> urls;
};

void PrintTo(const RefusedDropCase& c, std::ostream* os) { *os << c.name; }

class RefusedDropTest : public Form1HabitsTest, public testing::WithParamInterface<RefusedDropCase> {};

// The window opens one log at a time; anything but one local file is refused
// and nothing is loaded or told.
TEST_P(RefusedDropTest, LoadsNothing) {
    QMimeData mime;
    if (!GetParam().text.isEmpty()) mime.setText(GetParam().text);
    if (!GetParam().urls.isEmpty()) mime.setUrls(GetParam().urls);
    EXPECT_FALSE(DragAndDrop(form.Frame2, mime));
    EXPECT_EQ(store.BeaconCount, 0);
    EXPECT_TRUE(store.LogFileName.isEmpty());
    EXPECT_TRUE(form.Text7->text().isEmpty());
    EXPECT_TRUE(told.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Drops, RefusedDropTest,
    testing::Values(RefusedDropCase{"FrameAsText", FrameLines::Frame(1), {}},
                    RefusedDropCase{"TwoFiles",
                                    {},
                                    {QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                                     QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))}},
                    RefusedDropCase{
                        "WebAddress", {}, {QUrl(QStringLiteral("https://example.org/pass.txt"))}}),
    [](const auto& info) { return std::string(info.param.name); });

// The paste box keeps its own drop: dropped text goes in and is loaded.
TEST_F(Form1HabitsTest, TextDroppedIntoThePasteBoxIsPasted) {
    QMimeData mime;
    mime.setText(FrameLines::Frame(7));
    ASSERT_TRUE(DragAndDrop(form.Text4->viewport(), mime));
    EXPECT_EQ(form.Text4->toPlainText(), FrameLines::Frame(7));
    ASSERT_EQ(store.BeaconCount, 1);
    EXPECT_EQ(form.Text6->text(), store.Beacon(1).FrameText);
    EXPECT_TRUE(store.LogFileName.isEmpty());
}

// --- Tools > Recent logs ----------------------------------------------------

TEST_F(Form1HabitsTest, RecentLogsAreTheLastEightNewestFirst) {
    EXPECT_TRUE(RecentLogs().isEmpty());
    EXPECT_FALSE(form.MnuToolsRecent->menuAction()->isEnabled());  // an empty menu would not open

    QStringList logs;
    for (int i = 0; i < 10; ++i) logs << Log(QStringLiteral("log%1.txt").arg(i), 2);
    for (const QString& log : logs) ASSERT_TRUE(form.OpenLog(log));
    ASSERT_TRUE(form.OpenLog(logs[3]));  // again: up to the top, not twice

    QStringList expected;
    for (int i : {3, 9, 8, 7, 6, 5, 4, 2}) expected << Caption(logs[i]);
    EXPECT_EQ(RecentLogs(), expected);
    EXPECT_TRUE(form.MnuToolsRecent->menuAction()->isEnabled());
}

// Opened by a name relative to the working folder, a log is remembered by its
// full path; its entry opens it as File > Open does.
TEST_F(Form1HabitsTest, RecentEntryOpensItsLog) {
    const QString first = Log(QStringLiteral("first.txt"), 3);
    const QString second = Log(QStringLiteral("second.txt"), 4);
    ASSERT_TRUE(form.OpenLog(QStringLiteral("first.txt")));
    ASSERT_TRUE(form.OpenLog(second));
    const QList<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1]->text(), Caption(first));

    shown.clear();
    entries[1]->trigger();
    EXPECT_EQ(store.LogFileName, first);
    EXPECT_EQ(form.Text7->text(), first);
    EXPECT_EQ(form.Text2->text(), "#1 / 3");
    EXPECT_EQ(Shown(shown), QList<int>({1}));
    EXPECT_EQ(RecentLogs(), QStringList({Caption(first), Caption(second)}));
    EXPECT_TRUE(told.isEmpty());
}

// A log deleted since gets File > Open's own message, leaves the list and
// changes nothing on display.
TEST_F(Form1HabitsTest, MissingRecentLogIsToldAndLeavesTheList) {
    const QString gone = Log(QStringLiteral("gone.txt"), 3);
    const QString kept = Log(QStringLiteral("kept.txt"), 4);
    ASSERT_TRUE(form.OpenLog(gone));
    ASSERT_TRUE(form.OpenLog(kept));
    ASSERT_TRUE(QFile::remove(gone));
    const QList<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 2);
    shown.clear();

    entries[1]->trigger();
    EXPECT_EQ(RecentLogs(), QStringList({Caption(kept)}));
    EXPECT_EQ(store.BeaconCount, 4);
    EXPECT_EQ(form.Text2->text(), "#1 / 4");
    EXPECT_TRUE(shown.isEmpty());

    form.CommonDialog1.SetBackend([&gone](const CommonDialog&) { return gone; });
    form.MenuFileOpen->trigger();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], told[1]);
    EXPECT_TRUE(told[0].contains(Caption(gone))) << told[0].toStdString();
}

// Names with "&" would otherwise lose it to an access key.
TEST_F(Form1HabitsTest, RecentEntryShowsAnAmpersandAsItIs) {
    const QString log = Log(QStringLiteral("rx&tx.txt"), 1);
    ASSERT_TRUE(form.OpenLog(log));
    const QList<QAction*> entries = RecentEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->iconText(), Caption(log));
}

// --- Where the frames on display come from --------------------------------

struct SourceCase {
    const char* name;
    // What the operator does after opening shown.txt (3 frames); missing.txt
    // does not exist.
    void (*act)(Form1& form);
    const char* named;  // what the log name box shows afterwards
    int frames;         // the frames on display
    const char* note;   // the note under the window; %1 is shown.txt, %2 missing.txt
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class SourceNoteTest : public Form1HabitsTest, public testing::WithParamInterface<SourceCase> {};

// The name box keeps the name the open dialog gave last, as it always did;
// when the frames on display are not that log's, the note under the window
// says where they come from. Opening a log clears it.
TEST_P(SourceNoteTest, NoteSaysWhereTheFramesComeFrom) {
    const SourceCase& c = GetParam();
    const QString shown = Log(QStringLiteral("shown.txt"), 3);
    const QString missing = dir.FilePath(QStringLiteral("missing.txt"));
    ASSERT_TRUE(form.OpenLog(shown));
    ASSERT_TRUE(form.LoadNote->isHidden());

    c.act(form);
    const QString named = QString::fromLatin1(c.named)
                              .replace(QStringLiteral("%1"), shown)
                              .replace(QStringLiteral("%2"), missing);
    EXPECT_EQ(form.Text7->text(), named);
    EXPECT_EQ(store.BeaconCount, c.frames);
    EXPECT_FALSE(form.LoadNote->isHidden());
    EXPECT_EQ(form.LoadNote->text(), QString::fromLatin1(c.note).arg(Caption(shown), Caption(missing)));
    // Information, not a warning: it does not look like the info file's note.
    EXPECT_NE(form.LoadNote->palette().color(QPalette::Window),
              form.ReportNote->palette().color(QPalette::Window));

    ASSERT_TRUE(form.OpenLog(Log(QStringLiteral("next.txt"), 2)));
    EXPECT_TRUE(form.LoadNote->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SourceNoteTest,
    testing::Values(
        SourceCase{"KeystrokeInThePasteBox",
                   [](Form1& form) { QTest::keyClicks(form.Text4, QStringLiteral("z")); }, "%1", 0,
                   "What the window shows comes from the paste box, which holds no frame, not from %1."},
        SourceCase{"FramesPastedAfterTheLoad",
                   [](Form1& form) { form.Text4->setPlainText(FrameLines::Frames(5)); }, "%1", 5,
                   "The frames on display come from the paste box, not from %1."},
        SourceCase{"FailedOpenOfARecentLog",
                   [](Form1& form) {
                       form.MenuToolsRecent_Click(
                           QFileInfo(form.Text7->text()).dir().filePath("missing.txt"));
                   },
                   "%2", 3, "What the window shows still comes from %1. %2 could not be read."},
        SourceCase{"FailedFileOpen",
                   [](Form1& form) {
                       const QString missing = QFileInfo(form.Text7->text()).dir().filePath("missing.txt");
                       form.CommonDialog1.SetBackend([missing](const CommonDialog&) { return missing; });
                       form.MenuFileOpen->trigger();
                   },
                   "%2", 3, "What the window shows still comes from %1. %2 could not be read."},
        SourceCase{"CancelledFileOpen",
                   [](Form1& form) {
                       form.CommonDialog1.SetBackend([](const CommonDialog&) { return QString(); });
                       form.MenuFileOpen->trigger();
                   },
                   "", 3, "What the window shows still comes from %1."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Remembered choices ------------------------------------------------------

class RememberedRuleTest : public Form1HabitsTest, public testing::WithParamInterface<bool> {};

// Tools > Find frames anywhere as the last run left it is the rule of the next
// start, and of the log opened then.
TEST_P(RememberedRuleTest, NextStartReadsWithTheRuleLeftOn) {
    // On, or on and off again.
    const bool anywhere = GetParam();
    form.MenuToolsAnywhere->trigger();
    if (!anywhere) form.MenuToolsAnywhere->trigger();
    ASSERT_EQ(form.MenuToolsAnywhere->isChecked(), anywhere);
    settings.sync();

    QSettings again(settingsDir.filePath("habits.ini"), QSettings::IniFormat);
    Module1 nextStore;
    Form1 next(nextStore, u'.');
    next.Settings = &again;
    next.TellOperator = form.TellOperator;
    next.RecallSettings();
    EXPECT_EQ(next.MenuToolsAnywhere->isChecked(), anywhere);
    const QString log = dir.FilePath(QStringLiteral("stamped.txt"));
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("22:41:07 ZORV 39 C4 61 A3 AF 0000 1A2C 80 17 5F 60\r\n");
    }
    ASSERT_TRUE(next.OpenLog(log));
    EXPECT_EQ(nextStore.BeaconCount, anywhere ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rules, RememberedRuleTest, testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Anywhere" : "Plain"); });

TEST_F(Form1HabitsTest, FirstStartReadsWithThePlainRule) {
    form.RecallSettings();
    EXPECT_FALSE(form.MenuToolsAnywhere->isChecked());
}

// --- Keys --------------------------------------------------------------------

TEST_F(Form1HabitsTest, CtrlOOpensAsFileOpen) {
    const QString log = Log(QStringLiteral("keyed.txt"), 6);
    int asked = 0;
    form.CommonDialog1.SetBackend([&](const CommonDialog&) {
        ++asked;
        return log;
    });
    Show();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(store.LogFileName, log);
    EXPECT_EQ(form.Text2->text(), "#1 / 6");
    EXPECT_TRUE(form.Text4->toPlainText().isEmpty());  // the key typed nothing
}

TEST_F(Form1HabitsTest, CtrlQExitsAsFileExit) {
    QSignalSpy exits(form.MenuFileExit, &QAction::triggered);
    Show();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(exits.size(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.MenuFileOpen->text(), "Open");
    EXPECT_EQ(form.MenuFileExit->text(), "Exit");
}

TEST_F(Form1HabitsTest, TabReachesTheNavigatorOnceALoadEnablesIt) {
    Show();
    const auto reached = [this] {
        form.Text4->setFocus();
        for (int i = 0; i < 100 && QApplication::focusWidget() != form.HScroll1; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == form.HScroll1;
    };
    EXPECT_FALSE(reached());
    form.Text4->setPlainText(FrameLines::Frames(3));
    EXPECT_TRUE(reached());
}

struct NavigatorKeyCase {
    const char* name;
    Qt::Key key;
    int from;
    int to;
};

void PrintTo(const NavigatorKeyCase& c, std::ostream* os) { *os << c.name; }

class NavigatorKeyTest : public Form1HabitsTest, public testing::WithParamInterface<NavigatorKeyCase> {};

// Each key moves the navigator once and shows the frame it comes to, with one
// Change; a key that cannot move it shows nothing again.
TEST_P(NavigatorKeyTest, MovesAndShowsTheFrame) {
    const NavigatorKeyCase& c = GetParam();
    form.Text4->setPlainText(FrameLines::Frames(30));
    form.HScroll1->setValue(c.from);
    Show();
    form.HScroll1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form.HScroll1);
    shown.clear();

    QTest::keyClick(form.HScroll1, c.key);
    EXPECT_EQ(form.HScroll1->value(), c.to);
    EXPECT_EQ(form.Text2->text(), QStringLiteral("#%1 / 30").arg(c.to));
    EXPECT_EQ(Shown(shown), c.to == c.from ? QList<int>() : QList<int>({c.to}));
    EXPECT_EQ(form.Text6->text(), store.Beacon(c.to).FrameText);
}

INSTANTIATE_TEST_SUITE_P(Keys, NavigatorKeyTest,
                         testing::Values(NavigatorKeyCase{"Right", Qt::Key_Right, 5, 6},
                                         NavigatorKeyCase{"Left", Qt::Key_Left, 5, 4},
                                         NavigatorKeyCase{"Down", Qt::Key_Down, 5, 6},
                                         NavigatorKeyCase{"Up", Qt::Key_Up, 5, 4},
                                         NavigatorKeyCase{"PageDown", Qt::Key_PageDown, 5, 15},
                                         NavigatorKeyCase{"PageUp", Qt::Key_PageUp, 15, 5},
                                         NavigatorKeyCase{"PageUpNearTheStart", Qt::Key_PageUp, 5, 1},
                                         NavigatorKeyCase{"PageDownNearTheEnd", Qt::Key_PageDown, 25, 30},
                                         NavigatorKeyCase{"Home", Qt::Key_Home, 5, 1},
                                         NavigatorKeyCase{"End", Qt::Key_End, 5, 30},
                                         NavigatorKeyCase{"EndAtTheEnd", Qt::Key_End, 30, 30},
                                         NavigatorKeyCase{"LeftAtTheStart", Qt::Key_Left, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
