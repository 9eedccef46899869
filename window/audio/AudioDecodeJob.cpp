/*
 * Runs the recording decode on a QThread: Start spawns it, Run opens the file, and Decode drives
 * RecordingDecoder, whose handlers collect characters, line ends and spectrum rows into
 * `gathering_`. At most every kPieceMs of decoding, Send moves that piece to the object's thread
 * through a queued call. The outcome is filled on the thread before Finished is queued, so Result
 * is complete when Finished arrives.
 */
#include "window/audio/AudioDecodeJob.h"

#include "audio/AudioFile.h"
#include "pipeline/RecordingDecoder.h"

#include <QDateTime>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <memory>

AudioDecodeJob::AudioDecodeJob(const QString& audioPath, QObject* parent)
    : QObject(parent), audioPath_(audioPath) {}

AudioDecodeJob::~AudioDecodeJob() {
    if (!thread_) return;
    cancel_ = true;
    // Setting the flag first makes the decode's progress callback return false, so this wait ends
    // soon.
    thread_->wait();
    delete thread_;
}

void AudioDecodeJob::Start() {
    // A second Start does nothing, since `thread_` is never reset; a job decodes once.
    if (thread_) return;
    thread_ = QThread::create([this] {
        Run();
        QMetaObject::invokeMethod(this, &AudioDecodeJob::Finished, Qt::QueuedConnection);
    });
    thread_->start();
}

void AudioDecodeJob::Send(double toneHz, double wordsPerMinute, double progress) {
    gathering_.progress = progress;
    gathering_.toneHz = toneHz;
    gathering_.wordsPerMinute = wordsPerMinute;
    // The piece moves into a shared copy held by the queued lambda, and `gathering_` starts empty
    // for the next interval.
    auto piece = std::make_shared<Piece>(std::move(gathering_));
    gathering_ = Piece{};
    QMetaObject::invokeMethod(
        this, [this, piece] { emit Update(*piece); }, Qt::QueuedConnection);
}

void AudioDecodeJob::Run() {
    AudioFile file;
    if (!file.Open(audioPath_)) {
        outcome_.audioError = file.ErrorString();
        return;
    }
    Decode(file);
    outcome_.truncated = file.Truncated();
}

void AudioDecodeJob::Decode(AudioFile& file) {
    const double frames = double(file.Frames());
    QElapsedTimer sinceSent;
    sinceSent.start();
    double toneHz = 0;
    double wordsPerMinute = 0;
    const RecordingDecoder::Outcome result = RecordingDecoder::Decode(
        file, audioPath_, QDateTime::currentDateTimeUtc(),
        {
            .character = [this](const CwDecoder::Character& c) { gathering_.text.push_back(c); },
            .line =
                [this](const CwDecoder::Line& line) {
                    // A line end is stored as a newline character starting and ending at the
                    // line's seconds.
                    gathering_.text.push_back({line.seconds, line.seconds, '\n'});
                },
            .spectrum =
                [this](const CwDecoder::SpectrumRow& row) {
                    // Only the newest rows can show: the view holds no more.
                    if (gathering_.rows.size() == kRowsPerPiece)
                        gathering_.rows.erase(gathering_.rows.begin());
                    gathering_.rows.push_back(row);
                },
        },
        [&](const CwDecoder& decoder) {
            toneHz = decoder.ToneHz();
            wordsPerMinute = decoder.WordsPerMinute();
            if (sinceSent.elapsed() >= kPieceMs) {
                // Progress is samples read over the file's frames; for example, 24000 of 96000
                // gives 0.25. It is -1 when the length is unknown.
                Send(toneHz, wordsPerMinute, frames > 0 ? double(file.SamplesRead()) / frames : -1);
                sinceSent.restart();
            }
            // Returning false asks the decoder to stop; Cancel sets the flag from another thread.
            return !cancel_;
        });
    outcome_.audioError = result.audioError;
    outcome_.cancelled = result.cancelled;
    outcome_.startGuessed = result.startFromRun;
    outcome_.readError = result.readError;
    outcome_.logError = result.logError;
    outcome_.logPath = result.logPath;
    outcome_.lines = result.lines;
    // What came with the end of the audio.
    if (!result.logPath.isEmpty()) Send(toneHz, wordsPerMinute, 1);
}
