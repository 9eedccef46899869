#pragma once

#include "audio/CwDecoder.h"

#include <QDateTime>
#include <QString>
#include <functional>

class AudioFile;

// The one road from a recording to its log, taken by zorv1-decode --audio and
// by Tools > Decode audio file...: the recording is read a block at a time
// into CwDecoder, and every line decoded goes into its AudioLog, written whole
// under a free name once the recording has been read.
//
// The lines are timed from the recording's start where it tells one, else
// from `runStart`. A recording at a sample rate the decoder does not take is
// refused before anything is read or written. Reading that fails part way
// ends the decoding but keeps what came before: the log is written with the
// text decoded up to the failure, and the failure reported with it; when no
// text came before it, no log is written. A cancel, or a log that cannot be
// written, leaves no log behind.
class RecordingDecoder {
public:
    struct Outcome {
        QString logPath;     // the log written, or "" when none was
        qint64 lines = 0;    // of text in it
        QString audioError;  // the recording cannot be decoded at all: why
        QString readError;   // the reading failed part way: why
        QString logError;    // no log could be written: why
        bool cancelled = false;
        bool startFromRun = false;  // the recording tells no start
    };
    // Called after each read with the decoder as it stands; false cancels.
    using AfterBlock = std::function<bool(const CwDecoder& decoder)>;

    // `audio` is open; `logName` is the recording's path, or for a stream the
    // name it is logged under (AudioLog). `handlers` receive the decoder's
    // characters and waterfall rows, and each line after the log has it.
    static Outcome Decode(AudioFile& audio, const QString& logName, const QDateTime& runStart,
                          const CwDecoder::Handlers& handlers, const AfterBlock& afterBlock);

    // Mono samples read and decoded at a time: memory stays the same whatever
    // the recording's length.
    static constexpr qint64 kBlock = 8192;
};
