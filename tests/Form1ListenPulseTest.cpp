// Tools > Listen to sound card through Qt Multimedia and a real sound server:
// a private PulseAudio daemon with a null sink stands in for the sound card,
// a keyed recording is played into the sink, and the window hears it from
// the input over the sink's monitor, the server's default input.
#include "frame/Module1.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KeyedAudio.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/TempWorkingDir.h"
#include "window/audio/AudioView.h"
#include "window/mainwindow/Form1.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The recording plays in real time, some fifteen seconds.
constexpr int kWaitMs = 60000;

TEST(Form1ListenPulseTest, FramePlayedIntoTheSoundServerIsHeardLoggedAndShown) {
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.Error().isEmpty()) << pulse.Error().toStdString();
    // Before Qt Multimedia first looks for devices, which it does once.
    qputenv("PULSE_SERVER", pulse.Server().toLocal8Bit());

    TempWorkingDir dir;
    ASSERT_TRUE(dir.IsValid());
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath("settings.ini"), QSettings::IniFormat};
    Module1 store;
    Form1 form{store, u'.'};
    form.Settings = &settings;
    QStringList told;
    form.TellOperator = [&](const QString&, const QString& message) { told << message; };
    const QString log = dir.FilePath(QStringLiteral("pass.txt"));
    form.ListenDialog.SetBackend([&](const CommonDialog&) { return log; });

    form.MenuToolsListen->trigger();
    ASSERT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    ASSERT_TRUE(form.MenuToolsListen->isChecked());
    const AudioView* view = form.OpenAudioView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Listening to Receiver");

    ASSERT_TRUE(pulse.Play(KeyedAudio::Record(KeyedAudio::kFrame), KeyedAudio::kSampleRate));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.BeaconCount == 1; }, kWaitMs))
        << "heard: " << view->Text->toPlainText().toStdString();
    EXPECT_EQ(form.Text6->text(), "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
    EXPECT_TRUE(view->Text->toPlainText().contains(QLatin1String(KeyedAudio::kFrame)));

    form.MenuToolsListen->trigger();
    EXPECT_FALSE(form.MenuToolsListen->isChecked());
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    const QString text = QString::fromLatin1(FileBytes(log));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("(^|\n)\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z ZORV 9C "
                                          "C4 50 A3 B2 0000 1A2C 80 00 5E 60\t\\d{41}\r\n"))
            .match(text)
            .hasMatch())
        << text.toStdString();
}

}  // namespace
