#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class FileReplacement;

// The text decoded from a recording, as a receiver log beside it: one line per
// line of text, led by its UTC time (the recording's start plus the text's
// offset in it) in ISO 8601 with milliseconds, then a blank, then the text,
// then where the decoder told how sure it was of each character a tab and one
// digit per byte of the text (its confidence in tenths, rounded down: 0 for
// under 0.1, 9 for 0.9 and over, 9 for a blank), ended by CR LF:
//   2026-11-30T21:12:03.250Z ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60<TAB>99999...
// The find-anywhere reading (FrameFinder) takes the stamp as the line's time
// and the digits as the confidence of the frames' characters (ConfidenceTail).
//
// The log is named after the recording, its last suffix replaced by ".txt"
// (pass1.wav gives pass1.txt), and never takes the name of a file that exists:
// then pass1-2.txt, pass1-3.txt and so on. No file is ever written over.
//
// Two ways of writing it:
// - WholeFile, for a recording decoded at once: the lines go to a temporary
//   file in the same folder, which Finish() links under the free name. The log
//   appears complete or not at all; a failure, or an AudioLog destroyed
//   before Finish() (a cancelled run), leaves nothing behind.
// - Growing, for a recording heard as it comes: Open() creates the log under
//   the free name, and each line is appended and written through at once, so
//   a program following the log sees whole lines only.
class AudioLog {
public:
    enum class Mode { WholeFile, Growing };

    // The log of the recording at `audioPath`, which need not exist (a stream:
    // see StreamName); its lines are timed from `start`.
    AudioLog(const QString& audioPath, const QDateTime& start, Mode mode);
    ~AudioLog();
    AudioLog(const AudioLog&) = delete;
    AudioLog& operator=(const AudioLog&) = delete;

    // Readies the writing. False, with ErrorString(), when no log can be made.
    bool Open();
    // One line of text, `seconds` after the start, with the confidence of each
    // byte of `text` (or none). Line breaks in `text` become blanks; a text of
    // blanks only gives no line. False after a write error.
    bool AddLine(double seconds, std::string_view text, std::span<const float> confidence = {});
    // Whole file: writes what is held and puts the log under a free name.
    // Growing: closes the log. False, with ErrorString(), when that fails.
    bool Finish();

    // The log's name: for a growing log once Open() succeeded, for a whole
    // file once Finish() did; empty before.
    const QString& Path() const { return path_; }
    // The time the lines are timed from.
    const QDateTime& Start() const { return start_; }
    qint64 Lines() const { return lines_; }
    const QString& ErrorString() const { return error_; }

    // The n-th name tried for the log of `audioPath` (n from 1): "dir/pass1.txt",
    // then "dir/pass1-2.txt", ...
    static QString Candidate(const QString& audioPath, int n);
    // The name a stream recorded from `start` is logged under, in the current
    // folder: "audio-20261213-084500Z" (its log: audio-20261213-084500Z.txt).
    static QString StreamName(const QDateTime& start);
    // One line of the log, CR LF included; the confidence digits only where
    // `confidence` holds one value per byte of `text`, and the text is at
    // most ConfidenceDigit::kMaxText bytes.
    static std::string Line(const QDateTime& start, double seconds, std::string_view text,
                            std::span<const float> confidence = {});

private:
    bool Fail(const QString& reason);
    bool Write(const std::string& bytes);
    template <typename TryName>
    bool ClaimFreeName(TryName tryName);

    QString audioPath_;
    QDateTime start_;
    Mode mode_;
    int fd_ = -1;
    std::unique_ptr<FileReplacement> temp_;  // the whole file, until it is linked
    std::string held_;                       // lines not yet written (whole file)
    QString path_;
    QString error_;
    qint64 lines_ = 0;
};
