#include "batch/AudioDecode.h"

#include "batch/BatchOptions.h"
#include "decoding/AudioFile.h"
#include "decoding/CwDecoder.h"
#include "presentation/AudioLog.h"
#include "presentation/RecordingDecoder.h"

#include <QDateTime>
#include <QIODevice>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// More of the samples than this share at full scale is worth a word.
constexpr double kClippedShare = 0.01;

volatile std::sig_atomic_t interrupted = 0;

void OnSignal(int) { interrupted = 1; }

// SIGINT, SIGTERM and SIGHUP end the decoding between two blocks, so that the
// unfinished log is removed rather than left behind. Without SA_RESTART, a
// read waiting on standard input returns at once (StandardInput).
void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Standard input read straight from its descriptor, so that a signal ends a
// read that waits for more (QFile would read on). A read that fails says so.
class StandardInput : public QIODevice {
public:
    StandardInput() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, data, static_cast<std::size_t>(maxSize));
            if (n >= 0) return n;
            if (errno == EINTR && !interrupted) continue;
            setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

void Complain(const QString& message) {
    std::fprintf(stderr, "zorv1-decode: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int DecodeAudioToLog(const BatchOptions& options, QString& logPath) {
    const QDateTime runStart = QDateTime::currentDateTimeUtc();
    const bool fromStdin = options.audio == u"-";
    StandardInput input;
    AudioFile audio;
    const bool opened =
        fromStdin ? audio.OpenRaw(input, options.rate, options.channels, QStringLiteral("standard input"))
                  : audio.Open(options.audio);
    if (!opened) {
        Complain(audio.ErrorString());
        return 1;
    }
    const QString name = fromStdin ? QStringLiteral("standard input") : options.audio;
    CatchEndSignals();
    const RecordingDecoder::Outcome outcome =
        RecordingDecoder::Decode(audio, fromStdin ? AudioLog::StreamName(runStart) : options.audio, runStart,
                                 {}, [](const CwDecoder&) { return !interrupted; });
    if (outcome.cancelled) {
        Complain(QStringLiteral("interrupted: no log written"));
        return 130;
    }
    if (!outcome.audioError.isEmpty()) {
        Complain(outcome.audioError);
        return 1;
    }
    if (!outcome.logError.isEmpty()) {
        Complain(outcome.logError);
        return 1;
    }
    const QString seconds = QString::number(double(audio.SamplesRead()) / audio.SampleRate(), 'f', 1);
    if (outcome.logPath.isEmpty()) {
        // The reading failed before any text was decoded: nothing to keep.
        Complain(outcome.readError);
        Complain(QStringLiteral("%1: no text decoded in %2 s of audio before that; no log written")
                     .arg(name, seconds));
        return 1;
    }
    logPath = outcome.logPath;

    if (audio.Truncated())
        Complain(
            QStringLiteral("%1: the recording ends before its header says it should; decoded what is there")
                .arg(name));
    const qint64 values = audio.SamplesRead() * audio.Channels();
    if (values > 0 && audio.ClippedSamples() > kClippedShare * values)
        Complain(QStringLiteral("%1: %2% of the samples are at full scale (clipped); the text may be wrong")
                     .arg(name)
                     .arg(100.0 * audio.ClippedSamples() / values, 0, 'f', 1));
    const QString timing = outcome.startFromRun
                               ? QStringLiteral("timed from this run's start (the recording gives none)")
                               : QStringLiteral("timed from the recording's start");
    if (outcome.lines == 0)
        Complain(QStringLiteral("%1: no text decoded in %2 s of audio; wrote the empty log %3")
                     .arg(name, seconds, logPath));
    else
        Complain(
            QStringLiteral("wrote %1: %2 %3 from %4 s of audio, %5")
                .arg(logPath)
                .arg(outcome.lines)
                .arg(outcome.lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"), seconds, timing));
    if (!outcome.readError.isEmpty()) {
        // The text decoded up to the failure is in the log; the run still fails.
        Complain(outcome.readError);
        return 1;
    }
    return 0;
}
