// Tools > Listen to sound card on the real window, fed generated audio through
// the sound input seam: the text goes into a new log that the window follows,
// never over a file; a missing or failing input is told about.
#include "frame/Module1.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GeneratedInput.h"
#include "tests/support/KeyedAudio.h"
#include "tests/support/TempWorkingDir.h"
#include "window/audio/AudioView.h"
#include "window/mainwindow/Form1.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 30000;
const QRegularExpression
    kFrameLine(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z ZORV 9C C4 50 A3 B2 0000 "
                              "1A2C 80 00 5E 60\t\\d{41}\r\n$"));

class Form1ListenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        form.Settings = &settings;
        form.TellOperator = [this](const QString&, const QString& message) { told << message; };
        form.ListenDialog.SetBackend([this](const CommonDialog& dialog) {
            suggested = dialog.FileName;
            return chosen;
        });
        form.MakeSoundInput = [this] {
            auto made = std::make_unique<GeneratedInput>(samples, KeyedAudio::kSampleRate, options);
            input = made.get();
            return made;
        };
    }
    QStringList Files() const { return QDir(dir.Path()).entryList({QStringLiteral("*.txt")}, QDir::Files); }

    TempWorkingDir dir;
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath("settings.ini"), QSettings::IniFormat};
    std::vector<float> samples = KeyedAudio::Record(KeyedAudio::kFrame);
    GeneratedInput::Options options;
    GeneratedInput* input = nullptr;
    QString chosen;
    QString suggested;
    QStringList told;
    Module1 store;
    Form1 form{store, u'.'};
};

// The name chosen holds a file already: it stays as it was, and the log
// takes the next free name, which the note under the window tells.
TEST_F(Form1ListenTest, HeardFrameGoesIntoANewLogThatTheWindowFollows) {
    chosen = dir.FilePath(QStringLiteral("listen.txt"));
    {
        QFile mine(chosen);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("my notes\n");
    }
    form.MenuToolsListen->trigger();
    ASSERT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    ASSERT_TRUE(form.MenuToolsListen->isChecked());
    EXPECT_FALSE(form.MenuToolsDecodeAudio->isEnabled());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("/listen-\\d{8}-\\d{6}Z\\.txt$")).match(suggested).hasMatch())
        << suggested.toStdString();
    const QString log = dir.FilePath(QStringLiteral("listen-2.txt"));
    EXPECT_EQ(form.Text7->text(), log);
    EXPECT_TRUE(form.MenuToolsAnywhere->isChecked());
    EXPECT_TRUE(form.MenuToolsFollow->isChecked());
    EXPECT_EQ(form.LoadNote->text(),
              QStringLiteral("Listening to Generated audio into %1. %2 already exists and "
                             "stays as it was.")
                  .arg(log, chosen));

    // The frame shows as soon as its line has ended, while listening goes on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.BeaconCount == 1; }, kWaitMs));
    EXPECT_EQ(form.Text6->text(), "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
    EXPECT_TRUE(form.MenuToolsListen->isChecked());
    EXPECT_TRUE(kFrameLine.match(QString::fromLatin1(FileBytes(log))).hasMatch())
        << FileBytes(log).toStdString();
    const AudioView* view = form.OpenAudioView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Listening to Generated audio");
    EXPECT_EQ(view->Text->toPlainText().toStdString(), KeyedAudio::kFrame);

    form.MenuToolsListen->trigger();
    EXPECT_FALSE(form.MenuToolsListen->isChecked());
    EXPECT_TRUE(form.MenuToolsDecodeAudio->isEnabled());
    EXPECT_EQ(view->Status->text(), QStringLiteral("Stopped. The text heard is in %1.").arg(log));
    EXPECT_EQ(FileBytes(chosen), "my notes\n");
    EXPECT_TRUE(told.isEmpty());
    // The note under the window no longer says it is listening, and good news
    // does not look like a warning.
    EXPECT_EQ(form.LoadNote->text(), QStringLiteral("Listening stopped. The text heard is in %1.").arg(log));
    EXPECT_NE(form.LoadNote->palette().color(QPalette::Window),
              form.ReportNote->palette().color(QPalette::Window));

    // The next time the dialog suggests the folder used last; cancelled, it
    // starts nothing.
    chosen.clear();
    form.MenuToolsListen->trigger();
    EXPECT_EQ(QFileInfo(suggested).absolutePath(), QFileInfo(dir.Path()).absoluteFilePath());
    EXPECT_FALSE(form.MenuToolsListen->isChecked());
    EXPECT_EQ(Files(), (QStringList{"listen-2.txt", "listen.txt"}));
}

// Listening hands the lines it writes to the window itself: with Follow log's
// watching of files switched off, the frame heard still shows, numbered and
// timed as its line in the log, and Follow log reads as on.
TEST_F(Form1ListenTest, HeardFrameShowsWithoutTheLogBeingWatched) {
    form.FollowWatch = {.notify = false, .pollMs = 0};
    chosen = dir.FilePath(QStringLiteral("listen.txt"));
    form.MenuToolsListen->trigger();
    ASSERT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.BeaconCount == 1; }, kWaitMs));
    EXPECT_TRUE(form.MenuToolsFollow->isChecked());
    form.MenuToolsListen->trigger();

    const QByteArray log = FileBytes(chosen);
    ASSERT_TRUE(kFrameLine.match(QString::fromLatin1(log)).hasMatch()) << log.toStdString();
    const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(log.left(24)), Qt::ISODateWithMs);
    ASSERT_TRUE(stamp.isValid());
    ASSERT_TRUE(store.HasOrigins);
    EXPECT_EQ(store.Origin(1), (FrameOrigin{.number = 1, .line = 1, .time = stamp}));
    EXPECT_EQ(form.Text2->text(), QStringLiteral("#1 / 1   ") + stamp.toString(u"HH:mm:ss") + u'Z');
    EXPECT_EQ(form.Text6->text(), "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
}

// Once listening stops, the log is a file like any other: Follow log, still
// on, goes on with it, so a line another program adds to it shows.
TEST_F(Form1ListenTest, AfterListeningTheLogIsFollowedAsAFile) {
    chosen = dir.FilePath(QStringLiteral("listen.txt"));
    form.MenuToolsListen->trigger();
    ASSERT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.BeaconCount == 1; }, kWaitMs));
    form.MenuToolsListen->trigger();
    ASSERT_FALSE(form.MenuToolsListen->isChecked());
    EXPECT_TRUE(form.MenuToolsFollow->isChecked());

    QFile log(chosen);
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("2026-12-13T21:30:00.000Z ZORV 9D C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n");
    log.close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return store.BeaconCount == 2; }, kWaitMs));
    EXPECT_EQ(store.Origin(2).number, 2);
    EXPECT_EQ(form.Text6->text(), "ZORV 9D C4 50 A3 B2 0000 1A2C 80 00 5E 60");
}

// The first time, before any listening, the dialog starts where the operator
// worked last: in the folder of the log opened last, while it is there.
TEST_F(Form1ListenTest, DialogStartsInTheFolderOfTheLogUsedLast) {
    chosen.clear();  // each time the operator cancels
    form.MenuToolsListen->trigger();
    EXPECT_EQ(QFileInfo(suggested).absolutePath(), QDir::homePath());

    const QString folder = dir.FilePath(QStringLiteral("passes"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString log = QDir(folder).filePath(QStringLiteral("pass1.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt"), log));
    ASSERT_TRUE(form.OpenLog(log));
    form.MenuToolsListen->trigger();
    EXPECT_EQ(QFileInfo(suggested).absolutePath(), folder);

    ASSERT_TRUE(QDir(folder).removeRecursively());
    form.MenuToolsListen->trigger();
    EXPECT_EQ(QFileInfo(suggested).absolutePath(), QDir::homePath());
    EXPECT_FALSE(form.MenuToolsListen->isChecked());
}

struct InputTrouble {
    const char* name;
    const char* missing;
    const char* startError;
    bool failAtEnd;
    const char* told;  // part of what the operator is told
    bool asked;        // the dialog asked for a name
    bool logMade;      // listen.txt was made, with the frame in it
    friend void PrintTo(const InputTrouble& c, std::ostream* os) { *os << c.name; }
};

class Form1ListenTroubleTest : public Form1ListenTest, public testing::WithParamInterface<InputTrouble> {};

TEST_P(Form1ListenTroubleTest, OperatorIsToldAndWhatWasHeardStays) {
    const InputTrouble& c = GetParam();
    options = {QString::fromLatin1(c.missing), QString::fromLatin1(c.startError), c.failAtEnd};
    chosen = dir.FilePath(QStringLiteral("listen.txt"));
    form.MenuToolsListen->trigger();
    if (c.logMade) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !told.isEmpty(); }, kWaitMs));
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
    EXPECT_EQ(!suggested.isEmpty(), c.asked);
    EXPECT_FALSE(form.MenuToolsListen->isChecked());
    EXPECT_EQ(Files(), c.logMade ? QStringList{"listen.txt"} : QStringList{});
    if (c.logMade) {
        EXPECT_TRUE(kFrameLine.match(QString::fromLatin1(FileBytes(chosen))).hasMatch());
        EXPECT_TRUE(told[0].endsWith(QStringLiteral("The text heard is in %1.").arg(chosen)));
        // The note under the window tells it too, as the warning it is.
        EXPECT_EQ(form.LoadNote->text(), told[0]);
        EXPECT_EQ(form.LoadNote->palette().color(QPalette::Window),
                  form.ReportNote->palette().color(QPalette::Window));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Form1ListenTroubleTest,
    testing::Values(InputTrouble{"NoInput", "There is no sound card input to listen to.", "", false,
                                 "There is no sound card input to listen to.", false, false},
                    InputTrouble{"WillNotStart", "", "Listening could not start: busy.", false,
                                 "Listening could not start: busy.", true, false},
                    InputTrouble{"FailsWhileListening", "", "", true,
                                 "Listening stopped: the generated input failed.", true, true}),
    [](const testing::TestParamInfo<InputTrouble>& info) { return info.param.name; });

}  // namespace
