// Tools > Keep frames in the archive, Tools > Station... and Tools > Share
// frames on the real window, with an archive in memory: every way the window
// loads frames keeps them with their source and the station's callsign; an
// archive that cannot be opened or written is told once and keeping goes
// off; sharing needs a callsign and a place and keeps what it shares.
#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "share/StationSettings.h"
#include "tests/support/FakeArchive.h"
#include "tests/support/FrameLines.h"
#include "tests/support/GeneratedInput.h"
#include "tests/support/KeyedAudio.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "window/archive/ArchiveView.h"
#include "window/dialogs/StationDialog.h"
#include "window/mainwindow/Form1.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kWaitMs = 60000;
const QString kCallsign = QStringLiteral("DL1ZRV");

QString Normalized(const char* frame) { return FrameFormat::Normalize(QString::fromLatin1(frame)); }

class Form1ArchiveTest : public testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        form.Settings = &settings;
        form.TellOperator = [this](const QString&, const QString& message) { told << message; };
        form.OpenArchive = [this](QString& error) -> std::unique_ptr<Archive> {
            ++opened;
            if (!openError.isEmpty()) {
                error = openError;
                return nullptr;
            }
            auto made = std::make_unique<FakeArchive>();
            archive = made.get();
            return made;
        };
        SetStation(kCallsign, 49.73145, 8.95564, 99999);
    }
    void TearDown() override { QFile::remove(StationSettings::DefaultPath()); }

    static void SetStation(const QString& callsign, std::optional<double> latitude,
                           std::optional<double> longitude, std::optional<qint64> norad) {
        StationSettings station;
        station.callsign = callsign;
        station.latitude = latitude;
        station.longitude = longitude;
        station.norad = norad;
        ASSERT_EQ(station.Save(StationSettings::DefaultPath()), QString());
    }
    QString WriteLog(const QString& name, const QString& text) {
        const QString path = dir.FilePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        return path;
    }
    // The frame texts kept, each once, in the order first kept.
    QStringList KeptTexts() const {
        QStringList texts;
        for (const FakeArchive::Kept& kept : archive->kept)
            if (!texts.contains(kept.text)) texts << kept.text;
        return texts;
    }
    bool NoteIsWarning() const {
        return form.LoadNote->palette().color(QPalette::Window) ==
               form.ReportNote->palette().color(QPalette::Window);
    }

    TempWorkingDir dir;
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath("settings.ini"), QSettings::IniFormat};
    QStringList told;
    QString openError;
    int opened = 0;
    FakeArchive* archive = nullptr;
    Module1 store;
    Form1 form{store, u'.'};
};

// One way the window loads frames: it loads them (keeping on) and returns the
// source the archive should be told.
struct LoadCase {
    const char* name;
    std::function<QString(Form1ArchiveTest&)> load;
    QStringList texts;  // the frames kept, normalised, each once
    bool timed;         // they carry their UTC times
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class Form1KeepTest : public Form1ArchiveTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(Form1KeepTest, KeepsEveryFrameWithItsSourceAndStation) {
    form.MenuToolsKeep->trigger();
    ASSERT_TRUE(form.MenuToolsKeep->isChecked());
    ASSERT_NE(archive, nullptr);
    const QString source = GetParam().load(*this);
    ASSERT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_EQ(KeptTexts(), GetParam().texts);
    for (const FakeArchive::Kept& kept : archive->kept) {
        EXPECT_EQ(kept.source, source);
        EXPECT_EQ(kept.station, kCallsign);
        EXPECT_EQ(kept.origin.time.isValid(), GetParam().timed) << kept.text.toStdString();
        EXPECT_FALSE(kept.share);
    }
    EXPECT_TRUE(form.MenuToolsKeep->isChecked());
    EXPECT_EQ(opened, 1);
}

const QString kStampedLog =
    QStringLiteral("RX (2026-12-12 22:41Z): ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\n"
                   "RX (2026-12-12 22:42Z): ZORV 39 C4 61 A3 AF 0000 1A2C 80 17 5F 60\n");

INSTANTIATE_TEST_SUITE_P(
    Loads, Form1KeepTest,
    testing::Values(
        LoadCase{"OpenedLog",
                 [](Form1ArchiveTest& t) {
                     const QString log = t.WriteLog("pass.txt", FrameLines::Frames(3));
                     EXPECT_TRUE(t.form.OpenLog(log));
                     // Each frame with its line, so the archive knows it when the log is read again.
                     QList<qint64> lines;
                     for (const FakeArchive::Kept& kept : t.archive->kept) lines << kept.origin.line;
                     EXPECT_EQ(lines, (QList<qint64>{2, 4, 6}));
                     return QFileInfo(log).absoluteFilePath();
                 },
                 {FrameLines::Frame(1), FrameLines::Frame(2), FrameLines::Frame(3)},
                 false},
        LoadCase{"LogReadAnywhere",
                 [](Form1ArchiveTest& t) {
                     t.form.MenuToolsAnywhere->setChecked(true);
                     const QString log = t.WriteLog("fldigi.txt", kStampedLog);
                     EXPECT_TRUE(t.form.OpenLog(log));
                     return QFileInfo(log).absoluteFilePath();
                 },
                 {Normalized("ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60"),
                  Normalized("ZORV 39 C4 61 A3 AF 0000 1A2C 80 17 5F 60")},
                 true},
        LoadCase{"PasteBox",
                 [](Form1ArchiveTest& t) {
                     t.form.Text4->setPlainText(FrameLines::Frames(2, QStringLiteral("\n")));
                     // Typing on reads the box again: the frames are not kept twice.
                     t.form.Text4->moveCursor(QTextCursor::End);
                     t.form.Text4->insertPlainText(QStringLiteral("\nqsb"));
                     EXPECT_EQ(t.archive->kept.size(), 2);
                     return QStringLiteral("paste");
                 },
                 {FrameLines::Frame(1), FrameLines::Frame(2)},
                 false},
        LoadCase{"FollowedLog",
                 [](Form1ArchiveTest& t) {
                     const QString log = t.WriteLog("growing.txt", FrameLines::Frames(2) + "\r\n");
                     EXPECT_TRUE(t.form.OpenLog(log));
                     t.form.MenuToolsFollow->trigger();
                     EXPECT_TRUE(t.form.MenuToolsFollow->isChecked());
                     QFile file(log);
                     EXPECT_TRUE(file.open(QIODevice::Append));
                     file.write((FrameLines::Frame(3) + "\r\n").toLatin1());
                     file.close();
                     EXPECT_TRUE(QTest::qWaitFor([&t] { return t.store.BeaconCount == 3; }, kWaitMs));
                     return QFileInfo(log).absoluteFilePath();
                 },
                 {FrameLines::Frame(1), FrameLines::Frame(2), FrameLines::Frame(3)},
                 false},
        LoadCase{"Listening",
                 [](Form1ArchiveTest& t) {
                     const std::vector<float> samples = KeyedAudio::Record(KeyedAudio::kFrame);
                     t.form.MakeSoundInput = [samples] {
                         return std::make_unique<GeneratedInput>(samples, KeyedAudio::kSampleRate,
                                                                 GeneratedInput::Options{});
                     };
                     const QString log = t.dir.FilePath(QStringLiteral("listen.txt"));
                     t.form.ListenDialog.SetBackend([log](const CommonDialog&) { return log; });
                     t.form.MenuToolsListen->trigger();
                     EXPECT_TRUE(t.form.MenuToolsListen->isChecked());
                     EXPECT_TRUE(QTest::qWaitFor([&t] { return t.store.BeaconCount == 1; }, kWaitMs));
                     t.form.MenuToolsListen->trigger();
                     return QStringLiteral("listen");
                 },
                 {Normalized(KeyedAudio::kFrame)},
                 true},
        LoadCase{"DecodedRecording",
                 [](Form1ArchiveTest& t) {
                     const QString wav = t.dir.FilePath(QStringLiteral("gqrx_20261130_211200_437500000.wav"));
                     EXPECT_TRUE(KeyedAudio::WriteWav(wav, KeyedAudio::Record(KeyedAudio::kFrame)));
                     t.form.AudioDialog.SetBackend([wav](const CommonDialog&) { return wav; });
                     t.form.MenuToolsDecodeAudio->trigger();
                     EXPECT_TRUE(QTest::qWaitFor([&t] { return !t.form.DecodingAudio(); }, kWaitMs));
                     EXPECT_EQ(t.store.BeaconCount, 1);
                     return QFileInfo(wav).absoluteFilePath();
                 },
                 {Normalized(KeyedAudio::kFrame)},
                 true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// Off, nothing is kept; the choice is remembered and taken up at the next start.
TEST_F(Form1ArchiveTest, KeepsOnlyWhileOnAndRemembersTheChoice) {
    EXPECT_FALSE(form.MenuToolsKeep->isChecked());
    form.Text4->setPlainText(FrameLines::Frame(1));
    EXPECT_EQ(opened, 0);

    form.MenuToolsKeep->trigger();
    form.Text4->setPlainText(FrameLines::Frame(2));
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(KeptTexts(), QStringList{FrameLines::Frame(2)});
    EXPECT_TRUE(settings.value(QStringLiteral("Form1/keepFrames")).toBool());
    {
        Module1 nextStore;
        Form1 next(nextStore, u'.');
        next.Settings = &settings;
        next.OpenArchive = [](QString&) { return std::make_unique<FakeArchive>(); };
        next.RecallSettings();
        EXPECT_TRUE(next.MenuToolsKeep->isChecked());
    }

    form.MenuToolsKeep->trigger();
    EXPECT_FALSE(form.MenuToolsKeep->isChecked());
    form.Text4->setPlainText(FrameLines::Frame(3));
    EXPECT_EQ(KeptTexts(), QStringList{FrameLines::Frame(2)});
    EXPECT_FALSE(settings.value(QStringLiteral("Form1/keepFrames")).toBool());
}

// Keeping turned on while a log is followed keeps its next frames with the
// log as source and the station's callsign.
TEST_F(Form1ArchiveTest, KeepingTurnedOnWhileFollowingKeepsWithTheStation) {
    const QString log = WriteLog("growing.txt", FrameLines::Frames(1) + "\r\n");
    ASSERT_TRUE(form.OpenLog(log));
    form.MenuToolsFollow->trigger();
    ASSERT_TRUE(form.MenuToolsFollow->isChecked());
    form.MenuToolsKeep->trigger();
    ASSERT_NE(archive, nullptr);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write((FrameLines::Frame(2) + "\r\n").toLatin1());
    file.close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return KeptTexts().contains(FrameLines::Frame(2)); }, kWaitMs));
    const FakeArchive::Kept& kept = archive->kept.last();
    EXPECT_EQ(kept.station, kCallsign);
    EXPECT_EQ(kept.source, QFileInfo(log).absoluteFilePath());
}

struct FailureCase {
    const char* name;
    QString openError;    // the archive cannot be opened
    qsizetype failAfter;  // or it fails in the next load after this many frames
    QString note;
    int shown;  // frames on show once told
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Form1KeepFailureTest : public Form1ArchiveTest, public testing::WithParamInterface<FailureCase> {};

// The frames stay on show, the note under the window says why (pink) until
// the next load, keeping goes off, and nothing more is tried until the
// operator turns it on again.
TEST_P(Form1KeepFailureTest, IsToldOnceAndKeepingGoesOff) {
    form.Text4->setPlainText(FrameLines::Frames(5, QStringLiteral("\n")));
    openError = GetParam().openError;
    form.MenuToolsKeep->trigger();
    if (archive) {
        archive->failAfter = GetParam().failAfter;
        form.Text4->appendPlainText(FrameLines::Frame(6));
    }

    EXPECT_EQ(store.BeaconCount, GetParam().shown);
    EXPECT_EQ(form.Text6->text(), FrameFormat::Decode(FrameLines::Frame(1)).FrameText);
    EXPECT_FALSE(form.MenuToolsKeep->isChecked());
    EXPECT_EQ(form.LoadNote->text(), GetParam().note);
    EXPECT_FALSE(form.LoadNote->isHidden());
    EXPECT_TRUE(NoteIsWarning());
    EXPECT_TRUE(told.isEmpty());
    if (archive) {
        EXPECT_EQ(archive->kept.size(), GetParam().failAfter);
    }

    // Told once: the next load says nothing of it and keeps nothing.
    form.Text4->appendPlainText(FrameLines::Frame(7));
    EXPECT_EQ(store.BeaconCount, GetParam().shown + 1);
    EXPECT_TRUE(form.LoadNote->isHidden()) << form.LoadNote->text().toStdString();
    EXPECT_EQ(opened, 1);
    if (archive) {
        EXPECT_EQ(archive->kept.size(), GetParam().failAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, Form1KeepFailureTest,
    testing::Values(
        FailureCase{"CannotBeOpened", QStringLiteral("unable to open database file"), -1,
                    QStringLiteral("The archive could not be opened: unable to open database file. "
                                   "The window keeps the frames it shows; Tools > Keep frames in the "
                                   "archive is off."),
                    5},
        FailureCase{"FailsWhileWriting",
                    {},
                    2,
                    QStringLiteral("The archive could not be written: disk full. The window keeps the "
                                   "frames it shows; Tools > Keep frames in the archive is off."),
                    6}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Share frames is offered only with a callsign and a place; on, it keeps the
// frames too, queues those with a time, and starts and stops the sending; the
// archive view counts the queue.
TEST_F(Form1ArchiveTest, SharingNeedsACallsignAndAPlaceAndKeepsWhatItShares) {
    SetStation(kCallsign, std::nullopt, std::nullopt, std::nullopt);
    Module1 otherStore;
    Form1 fresh(otherStore, u'.');
    EXPECT_FALSE(fresh.MenuToolsShare->isEnabled());

    // The Station dialog gives the place; the command is offered at once.
    StationDialog* station = form.MenuToolsStation_Click();
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->Callsign->text(), kCallsign);
    station->Latitude->setText(QStringLiteral("49.73145"));
    station->Longitude->setText(QStringLiteral("-8.95564"));
    station->accept();
    EXPECT_TRUE(form.MenuToolsShare->isEnabled());

    QList<ShareQueue*> shares;
    form.Share = [&shares](ShareQueue* queue) {
        shares << queue;
        return QString();
    };
    form.MenuToolsShare->trigger();
    EXPECT_TRUE(form.MenuToolsShare->isChecked());
    EXPECT_TRUE(form.MenuToolsKeep->isChecked());
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(shares.size(), 1);
    EXPECT_EQ(shares[0], &archive->Queue());

    form.MenuToolsAnywhere->setChecked(true);
    ASSERT_TRUE(form.OpenLog(WriteLog("fldigi.txt", kStampedLog)));
    form.MenuToolsAnywhere->setChecked(false);
    form.Text4->setPlainText(FrameLines::Frame(1));
    ASSERT_EQ(archive->kept.size(), 3);
    EXPECT_TRUE(archive->kept[0].share);
    EXPECT_TRUE(archive->kept[1].share);
    EXPECT_FALSE(archive->kept[2].share);  // no time: the network takes none such
    archive->Taken(2);

    ArchiveView* view = form.MenuToolsArchive_Click();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Status->text().endsWith(QStringLiteral("Sharing: 1 waiting, 1 taken, 0 refused.")))
        << view->Status->text().toStdString();

    // Keeping off ends sharing too.
    form.MenuToolsKeep->trigger();
    EXPECT_FALSE(form.MenuToolsShare->isChecked());
    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shares[1], nullptr);

    // A station file without a place takes the command away.
    SetStation(kCallsign, std::nullopt, std::nullopt, std::nullopt);
    emit form.MnuTools->aboutToShow();
    EXPECT_FALSE(form.MenuToolsShare->isEnabled());
}

// Sending that cannot start is told; nothing is queued.
TEST_F(Form1ArchiveTest, SharingThatCannotStartIsTold) {
    form.Share = [](ShareQueue*) { return QStringLiteral("the server URL is not http or https"); };
    emit form.MnuTools->aboutToShow();  // the station file has a place by now
    ASSERT_TRUE(form.MenuToolsShare->isEnabled());
    form.MenuToolsShare->trigger();
    EXPECT_FALSE(form.MenuToolsShare->isChecked());
    EXPECT_EQ(form.LoadNote->text(), "Sharing could not start: the server URL is not http or https.");
    EXPECT_TRUE(NoteIsWarning());
    form.Text4->setPlainText(FrameLines::Frame(1));
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->kept.size(), 1);
    EXPECT_FALSE(archive->kept[0].share);
}

}  // namespace
