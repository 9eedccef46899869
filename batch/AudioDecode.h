#pragma once

#include <QString>

struct BatchOptions;

// zorv1-decode --audio FILE, and --audio - --rate N: decodes the Morse of the
// recording (CwDecoder) into a log beside it (AudioLog), each line timed from
// the recording's start where the file tells it, else from this run's start.
// For "-" the raw PCM on standard input is logged in the current folder as
// audio-YYYYMMDD-HHMMSSZ.txt, after the run's start. The log takes a free name
// and appears only once complete; an interrupted or failed run leaves none,
// except that a reading which fails part way keeps the text decoded before
// it. Standard error names the log written, or says that no text was decoded
// (the log is then empty), a recording cut short and a clipped one.
//
// Returns the exit status: 0 with `logPath` set to the log written; 1 when
// the recording cannot be read (wholly or part way), has a sample rate the
// decoder does not take, or the log cannot be written (with a message on
// standard error); 130 when interrupted.
int DecodeAudioToLog(const BatchOptions& options, QString& logPath, bool& timesFromRun);
