#pragma once

#include "output/OutputFormats.h"
#include "pipeline/RoadOptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Command line of the batch decoder:
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--anywhere] [--frame N | --follow] [FILE]
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--frame N] --audio FILE
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--frame N] --audio - --rate N [--channels N]
// each also with --archive TARGET [--callsign CALL], and
//   zorv1-decode --from-archive TARGET [--since TIME] [--until TIME] [--station CALL]
//                [--csv | --json | --report | --xlsx OUT]
struct BatchOptions : RoadOptions {
    // The output format (a row of OutputFormats): CSV unless a switch names
    // another.
    const OutputFormat* format = FindOutputFormat("csv");
    QString file;  // not given (empty) or "-": standard input
    // Go on reading FILE as it grows (a file by name only, not with --frame).
    bool follow = false;
    // A format that is a file of its own (--xlsx OUT): the file to write
    // instead of standard output.
    QString outputFile;
    // Decode this recording into a log beside it, then read that log as
    // --anywhere does; "-" for raw PCM on standard input.
    QString audio;
    // Raw PCM on standard input: samples per second and interleaved channels.
    int rate = 0;
    int channels = 1;
    // --archive TARGET: every frame decoded is also stored in the station
    // archive TARGET (a file path: SQLite; a postgresql:// URL).
    QString archive;
    // --callsign CALL: the station the frames are stored for; empty: unset.
    QString callsign;
    // --from-archive TARGET: no decoding; the frames stored in TARGET are
    // written, those from `since` to `until` (UTC, inclusive, where given)
    // and of `station` (where given).
    QString fromArchive;
    std::optional<QDateTime> since;
    std::optional<QDateTime> until;
    QString station;
    bool help = false;
    bool version = false;  // --version: the program's name and version

    // Returns the options, or sets `error` to what is wrong with the words.
    static BatchOptions Parse(const QStringList& args, QString& error);
    static const char* Usage();
};
