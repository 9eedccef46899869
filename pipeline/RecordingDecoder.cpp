#include "pipeline/RecordingDecoder.h"

#include "audio/AudioFile.h"
#include "output/AudioLog.h"

#include <string>
#include <vector>

RecordingDecoder::Outcome RecordingDecoder::Decode(AudioFile& audio, const QString& logName,
                                                   const QDateTime& runStart,
                                                   const CwDecoder::Handlers& handlers,
                                                   const AfterBlock& afterBlock) {
    Outcome outcome;
    if (const std::string problem = CwDecoder::RateProblem(audio.SampleRate()); !problem.empty()) {
        outcome.audioError = QStringLiteral("%1: %2").arg(audio.Name(), QString::fromStdString(problem));
        return outcome;
    }
    outcome.startFromRun = !audio.StartTime().isValid();
    AudioLog log(logName, outcome.startFromRun ? runStart : audio.StartTime(), AudioLog::Mode::WholeFile);
    if (!log.Open()) {
        outcome.logError = log.ErrorString();
        return outcome;
    }
    CwDecoder decoder(audio.SampleRate());
    CwDecoder::Handlers mine = handlers;
    bool logFailed = false;
    mine.line = [&](const CwDecoder::Line& line) {
        if (!log.AddLine(line.seconds, line.text, line.confidence)) logFailed = true;
        if (handlers.line) handlers.line(line);
    };
    decoder.Begin(mine);
    std::vector<float> block(kBlock);
    for (;;) {
        const qint64 got = audio.Read(block.data(), kBlock);
        // Asked after the read too, so that a signal that cut the read short
        // cancels rather than passing for a read error.
        if (afterBlock && !afterBlock(decoder)) {
            // The log, never finished, leaves nothing behind.
            outcome.cancelled = true;
            return outcome;
        }
        if (got < 0) outcome.readError = audio.ErrorString();
        if (got <= 0) break;
        decoder.Feed(block.data(), std::size_t(got));
        if (logFailed) break;
    }
    if (!logFailed) decoder.Finish();
    // A run that failed leaves no empty log: only text decoded before the
    // failure is worth one.
    if (!logFailed && !outcome.readError.isEmpty() && log.Lines() == 0) return outcome;
    if (logFailed || !log.Finish()) {
        outcome.logError = log.ErrorString();
        return outcome;
    }
    outcome.logPath = log.Path();
    outcome.lines = log.Lines();
    return outcome;
}
