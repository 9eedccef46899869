// Tools > Decode audio file... on the real window: a recording decoded on its
// thread into a log beside it, loaded with the frames' times; bad recordings
// told about with nothing written over; Cancel writing nothing.
#include "frame/Module1.h"
#include "pipeline/RecordingDecoder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"
#include "tests/support/KeyedAudio.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "window/audio/AudioView.h"
#include "window/mainwindow/Form1.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 60000;

class Form1AudioFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        form.Settings = &settings;
        form.TellOperator = [this](const QString&, const QString& message) { told << message; };
        form.AudioDialog.SetBackend([this](const CommonDialog&) { return audio; });
    }
    // Decodes `path` through the menu command and waits for the outcome.
    void Decode(const QString& path) {
        audio = path;
        form.MenuToolsDecodeAudio->trigger();
        ASSERT_TRUE(form.DecodingAudio());
        ASSERT_NE(form.OpenAudioView(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form.DecodingAudio(); }, kWaitMs));
    }
    QStringList Logs() const { return QDir(dir.Path()).entryList({QStringLiteral("*.txt")}, QDir::Files); }

    TempWorkingDir dir;
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath("settings.ini"), QSettings::IniFormat};
    QString audio;
    QStringList told;
    Module1 store;
    Form1 form{store, u'.'};
};

// The recording's name gives its start (gqrx), so the frame's time is known;
// a log of that name exists already and stays as it was.
TEST_F(Form1AudioFileTest, RecordingDecodesIntoAFreshLogBesideItWithTheFramesTimes) {
    const QString wav = dir.FilePath(QStringLiteral("gqrx_20261130_211200_437500000.wav"));
    ASSERT_TRUE(KeyedAudio::WriteWav(wav, KeyedAudio::Record(KeyedAudio::kFrame)));
    const QString taken = dir.FilePath(QStringLiteral("gqrx_20261130_211200_437500000.txt"));
    {
        QFile mine(taken);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("my notes\n");
    }

    Decode(wav);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    const QString log = dir.FilePath(QStringLiteral("gqrx_20261130_211200_437500000-2.txt"));
    EXPECT_EQ(FileBytes(taken), "my notes\n");
    const QString text = QString::fromLatin1(FileBytes(log));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2026-11-30T21:12:00\\.\\d{3}Z ZORV 9C C4 50 A3 B2 0000 "
                                                  "1A2C 80 00 5E 60\t\\d{41}\r\n$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();

    // Loaded as any log, with the find-anywhere rule: the frame with its time.
    EXPECT_TRUE(form.MenuToolsAnywhere->isChecked());
    EXPECT_EQ(form.Text7->text(), log);
    ASSERT_EQ(store.BeaconCount, 1);
    EXPECT_EQ(form.Text6->text(), "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
    EXPECT_EQ(form.Text2->text(), "#1 / 1   21:12:00Z");
    EXPECT_EQ(form.LoadNote->text(), QStringLiteral("Decoded %1 into %2.").arg(wav, log));

    // The view shows the text as read and says where it went.
    const AudioView* view = form.OpenAudioView();
    EXPECT_EQ(view->Text->toPlainText().toStdString(), "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
    EXPECT_EQ(view->Status->text(), QStringLiteral("Done: the text is in %1.").arg(log));
    EXPECT_FALSE(view->Button->isVisible());
    EXPECT_TRUE(form.MenuToolsListen->isEnabled());
}

// A recording that tells no start is timed from the decoding run, as the
// batch decoder times it, and the note says so.
TEST_F(Form1AudioFileTest, RecordingWithoutAStartIsTimedFromTheRun) {
    const QString wav = dir.FilePath(QStringLiteral("pass.wav"));
    ASSERT_TRUE(KeyedAudio::WriteWav(wav, KeyedAudio::Record(KeyedAudio::kFrame)));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    Decode(wav);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    ASSERT_EQ(store.BeaconCount, 1);
    ASSERT_TRUE(store.HasOrigins);
    const QDateTime time = store.Origin(1).time;
    EXPECT_TRUE(time >= before && time <= after) << time.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_TRUE(
        form.LoadNote->text().endsWith(QStringLiteral("its times count from this decoding run's start.")))
        << form.LoadNote->text().toStdString();
}

struct BadRecording {
    const char* name;
    // Writes the recording at the path; the test's own folder.
    bool (*write)(const QString& path);
    const char* told;    // part of what the operator is told
    bool logWritten;     // pass.txt is made
    bool keepsTheFrame;  // the window still shows the pasted frame
    friend void PrintTo(const BadRecording& c, std::ostream* os) { *os << c.name; }
};

bool NotAudio(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("ZORV9CC450A3B200001A2C80005E60\r\n") > 0;
}
bool Silence(const QString& path) { return KeyedAudio::WriteWav(path, std::vector<float>(3 * 8000, 0.0f)); }
bool NoBeacon(const QString& path) { return KeyedAudio::WriteWav(path, KeyedAudio::Record("CQ CQ TEST")); }
bool Truncated(const QString& path) {
    QFile file(path);
    return KeyedAudio::WriteWav(path, KeyedAudio::Record(KeyedAudio::kFrame)) && file.resize(file.size() / 2);
}

// At a sample rate the decoder does not take.
bool RateTooLow(const QString& path) {
    return WriteAudio(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4000, 1, std::vector<float>(4000, 0.0f));
}
// A FLAC file (under the name pass.wav: libsndfile goes by the contents) of
// noise, cut short so that its reading fails before any text is decoded.
bool FailingBeforeAnyText(const QString& path) {
    return WriteFlacFailingNearItsEnd(path, KeyedAudio::kSampleRate, KeyedAudio::Record(std::string()),
                                      RecordingDecoder::kBlock);
}

class Form1BadRecordingTest : public Form1AudioFileTest, public testing::WithParamInterface<BadRecording> {};

// Whatever the recording, no file is written over and the window keeps what
// it showed unless a log came of it.
TEST_P(Form1BadRecordingTest, OperatorIsToldAndNothingIsLost) {
    const BadRecording& c = GetParam();
    form.Text4->setPlainText(FrameLines::Frame(7));
    ASSERT_EQ(store.BeaconCount, 1);
    const QString wav = dir.FilePath(QStringLiteral("pass.wav"));
    ASSERT_TRUE(c.write(wav));
    const QByteArray recording = FileBytes(wav);
    const QString shown = form.Text6->text();

    Decode(wav);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
    EXPECT_EQ(FileBytes(wav), recording);
    EXPECT_EQ(Logs(), c.logWritten ? QStringList{"pass.txt"} : QStringList{});
    if (c.keepsTheFrame) {
        EXPECT_EQ(store.BeaconCount, 1);
        EXPECT_EQ(form.Text6->text(), shown);
    } else {
        EXPECT_EQ(form.Text7->text(), dir.FilePath(QStringLiteral("pass.txt")));
        EXPECT_TRUE(form.LoadNote->text().contains(told[0])) << form.LoadNote->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, Form1BadRecordingTest,
    testing::Values(
        BadRecording{"NotAudio", NotAudio, "pass.wav: not an audio file libsndfile can read", false, true},
        BadRecording{"Silence", Silence, "No text was decoded from", true, false},
        BadRecording{"NoBeacon", NoBeacon, "but it holds no beacon frame", true, false},
        BadRecording{"Truncated", Truncated, "pass.wav ends before its header says it should", true, false},
        BadRecording{"RateTooLow", RateTooLow,
                     "pass.wav: sample rate 4000 Hz is too low: the tone band, up to 3050 Hz, needs at least "
                     "6100 Hz. No log was written.",
                     false, true},
        BadRecording{"FailingBeforeAnyText", FailingBeforeAnyText,
                     "before any text was decoded. No log was written.", false, true}),
    [](const testing::TestParamInfo<BadRecording>& info) { return info.param.name; });

// Cancelled while it shows its progress: no log, the window as it was.
TEST_F(Form1AudioFileTest, CancelWritesNothing) {
    form.Text4->setPlainText(FrameLines::Frame(3));
    const QString wav = dir.FilePath(QStringLiteral("long.wav"));
    // Ten minutes of noise, long enough to be caught at work.
    const std::vector<float> noise = KeyedAudio::Record(std::string(), 30, 0);
    std::vector<float> recording;
    while (recording.size() < std::size_t(600 * KeyedAudio::kSampleRate))
        recording.insert(recording.end(), noise.begin(), noise.end());
    ASSERT_TRUE(KeyedAudio::WriteWav(wav, recording));

    audio = wav;
    form.MenuToolsDecodeAudio->trigger();
    AudioView* view = form.OpenAudioView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(form.MenuToolsListen->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->Progress->value() > 0; }, kWaitMs));
    ASSERT_TRUE(form.DecodingAudio());
    view->Button->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form.DecodingAudio(); }, kWaitMs));

    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(Logs(), QStringList{});
    // No temporary file left behind either.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"long.wav", "zorv1_cw.info"}));
    EXPECT_EQ(view->Status->text(), "Cancelled: no log was written.");
    EXPECT_EQ(store.BeaconCount, 1);
    EXPECT_EQ(form.Text7->text(), QString());
}

}  // namespace
