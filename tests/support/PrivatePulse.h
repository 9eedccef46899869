#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <vector>

// A PulseAudio sound server of the test's own, for Listen where no sound card
// exists: a daemon started as a child in a folder of its own (its runtime
// folder, socket and settings there, nothing of the user's read or written),
// with one null sink and, over the sink's monitor, an input (a remap source:
// Qt lists no monitors as inputs), which is the server's default input. Audio
// played into the sink (Play, through pacat) comes out of that input as a
// sound card's would. The daemon ends with the object.
//
// PULSE_SERVER=Server() points a client at it. Run as root the daemon warns
// that it is meant for a user session, and carries on.
class PrivatePulse {
public:
    static constexpr const char* kSink = "zorv_test";

    PrivatePulse() {
        if (!dir_.isValid()) {
            error_ = QStringLiteral("no temporary folder");
            return;
        }
        QDir(dir_.path()).mkpath(QStringLiteral("run"));
        QDir(dir_.path()).mkpath(QStringLiteral("config"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir_.filePath(QStringLiteral("run")));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        daemon_.setProcessEnvironment(environment);
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        daemon_.start(
            QStringLiteral(ZORV_PULSEAUDIO),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--use-pid-file=no"), QStringLiteral("--disallow-exit"),
             QStringLiteral("--log-level=error"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + Socket(),
             QStringLiteral("--load=module-null-sink sink_name=") + QLatin1String(kSink),
             QStringLiteral("--load=module-remap-source source_name=zorv_input master=") +
                 QLatin1String(kSink) +
                 QStringLiteral(".monitor source_properties=device.description=Receiver")});
        if (!daemon_.waitForStarted(5000)) {
            error_ = QStringLiteral("pulseaudio did not start: ") + daemon_.errorString();
            return;
        }
        // Ready once a client gets an answer.
        for (int tries = 0; tries < 100 && daemon_.state() == QProcess::Running; ++tries) {
            QProcess info;
            info.start(QStringLiteral(ZORV_PACTL), {QStringLiteral("-s"), Server(), QStringLiteral("info")});
            if (info.waitForFinished(5000) && info.exitCode() == 0) return;
            QThread::msleep(100);
        }
        error_ = QStringLiteral("pulseaudio did not answer on ") + Server();
    }
    ~PrivatePulse() {
        player_.kill();
        player_.waitForFinished(5000);
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // "" when the server is up, else why not.
    const QString& Error() const { return error_; }
    QString Server() const { return QStringLiteral("unix:") + Socket(); }

    // Starts playing mono samples into the sink; false when pacat will not run.
    bool Play(const std::vector<float>& samples, int sampleRate) {
        QByteArray bytes;
        for (float sample : samples) {
            const auto value = qint16(std::clamp(sample, -1.0f, 1.0f) * 32767);
            bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
        player_.setProcessChannelMode(QProcess::ForwardedChannels);
        player_.start(QStringLiteral(ZORV_PACAT),
                      {QStringLiteral("--playback"), QStringLiteral("--server=") + Server(),
                       QStringLiteral("--device=") + QLatin1String(kSink), QStringLiteral("--raw"),
                       QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                       QStringLiteral("--rate=%1").arg(sampleRate)});
        if (!player_.waitForStarted(5000)) return false;
        player_.write(bytes);
        player_.closeWriteChannel();
        return true;
    }

private:
    QString Socket() const { return dir_.filePath(QStringLiteral("run/native")); }

    QTemporaryDir dir_;
    QProcess daemon_;
    QProcess player_;
    QString error_;
};
