/*
 * Decodes a named recording, or raw PCM on standard input, into a log through RecordingDecoder,
 * then reports the outcome on standard error and turns it into an exit status. The input is opened
 * first: AudioFile::Open for a file, or OpenRaw over a LiveInput on the standard input descriptor
 * for "-". End signals are caught only after a successful open, and the decoder is polled through
 * a callback that asks it to stop once a signal has come in. Outcomes are checked in a fixed
 * order: cancelled, audio error, log error, no log at all, then the truncation and clipping
 * warnings, the summary, and last a part-way read error; logPath and timesFromRun are set only
 * once a log exists.
 */
#include "batch/AudioDecode.h"

#include "audio/AudioFile.h"
#include "audio/CwDecoder.h"
#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "output/AudioLog.h"
#include "pipeline/RecordingDecoder.h"
#include "platform/EndSignals.h"
#include "reading/LiveInput.h"

#include <QDateTime>
#include <unistd.h>

namespace {

// More of the samples than this share at full scale is worth a word.
constexpr double kClippedShare = 0.01;

}  // namespace

int DecodeAudioToLog(const BatchOptions& options, QString& logPath, bool& timesFromRun) {
    // Taken once, so that the stream's log name (AudioLog::StreamName) and the start handed to the
    // decoder are the same instant.
    const QDateTime runStart = QDateTime::currentDateTimeUtc();
    const bool fromStdin = options.audio == u"-";
    // Read straight from its descriptor, so that a signal ends a read that
    // waits for more (QFile would read on).
    LiveInput input(STDIN_FILENO, {});
    AudioFile audio;
    const bool opened =
        fromStdin ? audio.OpenRaw(input, options.rate, options.channels, QStringLiteral("standard input"))
                  : audio.Open(options.audio);
    if (!opened) {
        Complain(audio.ErrorString());
        return 1;
    }
    const QString name = fromStdin ? QStringLiteral("standard input") : options.audio;
    // From here on the callback passed to Decode returns false once EndSignalled() is true, which
    // is what lets an interrupt end the decoding.
    CatchEndSignals();
    const RecordingDecoder::Outcome outcome =
        RecordingDecoder::Decode(audio, fromStdin ? AudioLog::StreamName(runStart) : options.audio, runStart,
                                 {}, [](const CwDecoder&) { return !EndSignalled(); });
    if (outcome.cancelled) {
        Complain(QStringLiteral("interrupted: no log written"));
        // 130 is the usual shell exit status for a run ended by an interrupt (128 plus SIGINT's
        // 2).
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
    // SamplesRead counts per-channel samples, so this is the length in seconds with one decimal:
    // 441000 samples at 44100 Hz give "10.0".
    const QString seconds = QString::number(double(audio.SamplesRead()) / audio.SampleRate(), 'f', 1);
    if (outcome.logPath.isEmpty()) {
        // The reading failed before any text was decoded: nothing to keep.
        Complain(outcome.readError);
        Complain(QStringLiteral("%1: no text decoded in %2 s of audio before that; no log written")
                     .arg(name, seconds));
        return 1;
    }
    // The out-parameters are set only here, after every failure that leaves no log has returned.
    logPath = outcome.logPath;
    timesFromRun = outcome.startFromRun;

    if (audio.Truncated())
        Complain(
            QStringLiteral("%1: the recording ends before its header says it should; decoded what is there")
                .arg(name));
    // Counts every interleaved value, since each channel can clip: 1000 samples in stereo give
    // 2000 values, and the warning needs more than 20 of them at full scale; the values > 0 test
    // keeps the percentage from dividing by zero.
    const qint64 values = audio.SamplesRead() * audio.Channels();
    if (values > 0 && audio.ClippedSamples() > kClippedShare * values)
        Complain(QStringLiteral("%1: %2% of the samples are at full scale (clipped); the text may be wrong")
                     .arg(name)
                     .arg(100.0 * audio.ClippedSamples() / values, 0, 'f', 1));
    const QString timing = outcome.startFromRun
                               ? QStringLiteral("timed from this run's start (the recording gives none)")
                               : QStringLiteral("timed from the recording's start");
    // A run with no decoded text still leaves a log, only an empty one, and is not a failure.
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
