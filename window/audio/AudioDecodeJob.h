#pragma once

#include "audio/CwDecoder.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <vector>

class AudioFile;
class QThread;

// Decodes an audio file on a thread of its own, so the window stays usable
// however long the recording, and writes its text as a log beside it
// (AudioLog, the whole file under a free name once complete). What the
// decoder finds comes back to the object's own thread in pieces (Update), a
// few times a second at most; the outcome once at the end (Finished). Cancel
// ends it soon after: no log is written, and the outcome says so.
class AudioDecodeJob : public QObject {
    Q_OBJECT

public:
    // What has come since the last Update.
    struct Piece {
        std::vector<CwDecoder::SpectrumRow> rows;  // the newest of them, at most kRowsPerPiece
        std::vector<CwDecoder::Character> text;    // '\n' where a line ended
        double toneHz = 0;
        double wordsPerMinute = 0;
        double progress = 0;  // 0..1 of the file; -1 while its length is unknown
    };
    struct Outcome {
        QString audioError;  // why the audio could not be read or decoded, or ""
        QString readError;   // why the reading stopped part way, or "": the log, if one was
                             // written, has what came before
        QString logError;    // why the log could not be written, or ""
        bool cancelled = false;
        bool truncated = false;     // the file ends before its header says
        bool startGuessed = false;  // the file tells no start: timed from this run
        QString logPath;            // the log written
        qint64 lines = 0;           // of text in it
    };
    static constexpr std::size_t kRowsPerPiece = 300;
    static constexpr int kPieceMs = 50;

    explicit AudioDecodeJob(const QString& audioPath, QObject* parent = nullptr);
    // Cancels the decode and waits for its thread.
    ~AudioDecodeJob() override;

    void Start();
    void Cancel() { cancel_ = true; }
    QString AudioPath() const { return audioPath_; }
    // Complete once Finished has come.
    const Outcome& Result() const { return outcome_; }

signals:
    void Update(const AudioDecodeJob::Piece& piece);
    void Finished();

private:
    void Run();
    void Decode(AudioFile& file);
    // Hands what has gathered to the object's thread.
    void Send(double toneHz, double wordsPerMinute, double progress);

    QString audioPath_;
    QThread* thread_ = nullptr;
    std::atomic<bool> cancel_{false};
    Outcome outcome_;
    Piece gathering_;  // on the decode's thread only
};
