/*
 * Decodes an audio file on a worker thread, writing each decoded line to a log and passing text,
 * spectrum rows, tone, speed and progress to the job's own thread in batches. Start launches a
 * thread that runs Run, which opens the file and hands it to Decode. Decode feeds blocks to a
 * CwDecoder whose callbacks fill gathering_, and Send moves that batch into a shared Piece emitted
 * through a queued Update. Once Run returns, Finished is queued, and outcome_ then holds the
 * errors, the log path and line count, or the cancellation. The destructor sets cancel_ and waits,
 * so the thread never runs after the job is gone.
 */
#include "window/AudioDecodeJob.h"

#include "decoding/AudioFile.h"
#include "presentation/AudioLog.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <memory>

AudioDecodeJob::AudioDecodeJob(const QString& audioPath, QObject* parent)
    : QObject(parent), audioPath_(audioPath) {}

// Without a thread there is nothing to stop. Setting cancel_ ends Decode's read loop before its
// next block, so wait returns once the current block is fed.
AudioDecodeJob::~AudioDecodeJob() {
    if (!thread_) return;
    cancel_ = true;
    thread_->wait();
    delete thread_;
}

void AudioDecodeJob::Start() {
    // A second call does nothing, so one job decodes its file once.
    if (thread_) return;
    thread_ = QThread::create([this] {
        Run();
        // Finished is posted after Run returns, so it follows every Update that Run's Send calls
        // posted.
        QMetaObject::invokeMethod(this, &AudioDecodeJob::Finished, Qt::QueuedConnection);
    });
    thread_->start();
}

// Each Update carries only what was gathered since the previous one. The piece is shared so the
// queued lambda can be copied without copying the text and rows.
void AudioDecodeJob::Send(const CwDecoder& decoder, double progress) {
    gathering_.progress = progress;
    gathering_.toneHz = decoder.ToneHz();
    gathering_.wordsPerMinute = decoder.WordsPerMinute();
    auto piece = std::make_shared<Piece>(std::move(gathering_));
    // The moved-from value is reset so the next batch starts empty.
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
    // Without a start in the file, the lines are timed from this run's start,
    // as zorv1-decode --audio times them, so one recording gives one log
    // whichever front end decoded it.
    QDateTime start = file.StartTime();
    // An invalid start means the file gave none; startGuessed records that the log's times are
    // relative to this run.
    if (!start.isValid()) {
        outcome_.startGuessed = true;
        start = QDateTime::currentDateTimeUtc();
    }
    AudioLog log(audioPath_, start, AudioLog::Mode::WholeFile);
    if (!log.Open()) {
        outcome_.logError = log.ErrorString();
        return;
    }
    CwDecoder decoder(file.SampleRate());
    decoder.Begin({
        .character = [this](const CwDecoder::Character& c) { gathering_.text.push_back(c); },
        .line =
            [this, &log](const CwDecoder::Line& line) {
                // A failed write sets cancel_, so the read loop stops, and the check after the
                // loop reports the log's error.
                if (!log.AddLine(line.seconds, line.text)) cancel_ = true;
                // A newline goes into the text with both times set to the line's time, so the view
                // breaks lines where the log does.
                gathering_.text.push_back({line.seconds, line.seconds, '\n'});
            },
        .spectrum =
            [this](const CwDecoder::SpectrumRow& row) {
                // Only the newest rows can show: the view holds no more.
                if (gathering_.rows.size() == kRowsPerPiece) gathering_.rows.erase(gathering_.rows.begin());
                // At most kRowsPerPiece rows are kept; the oldest is dropped first.
                gathering_.rows.push_back(row);
            },
    });
    const double frames = double(file.Frames());
    QElapsedTimer sinceSent;
    sinceSent.start();
    std::vector<float> block(kBlock);
    while (!cancel_) {
        const qint64 count = file.Read(block.data(), qint64(block.size()));
        if (count < 0) {
            outcome_.audioError = file.ErrorString();
            return;
        }
        if (count == 0) break;
        decoder.Feed(block.data(), std::size_t(count));
        if (sinceSent.elapsed() >= kPieceMs) {
            // The progress is the share of frames read: 48000 of 192000 gives 0.25. A file that
            // reports no frames gives -1.
            Send(decoder, frames > 0 ? double(file.SamplesRead()) / frames : -1);
            sinceSent.restart();
        }
    }
    // This is checked before the cancel flag, so a write failure that set cancel_ is reported as a
    // log error, not a cancellation.
    if (!log.ErrorString().isEmpty()) {
        outcome_.logError = log.ErrorString();
        return;
    }
    // Cancelled: the log, never finished, leaves nothing behind.
    outcome_.cancelled = cancel_;
    if (outcome_.cancelled) return;
    // The decoder is finished before the log, so any line the decoder still delivers through the
    // line callback is added before the log closes.
    decoder.Finish();
    if (!log.Finish()) {
        outcome_.logError = log.ErrorString();
        return;
    }
    outcome_.logPath = log.Path();
    outcome_.lines = log.Lines();
    // The last piece, with progress 1, carries whatever was gathered since the previous Send.
    Send(decoder, 1);
}
