#pragma once

#include "output/OutputFormats.h"
#include "pipeline/RoadOptions.h"
#include "share/StationSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Command line of the batch decoder:
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--anywhere] [--frame N | --follow] [FILE]
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--frame N] --audio FILE
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--frame N] --audio - --rate N [--channels N]
// each also with --archive TARGET [--callsign CALL], and with it, for sharing the
// frames with the telemetry network,
//   --share [URL] [--dry-run] [--latitude DEG] [--longitude DEG] [--norad N]
//   zorv1-decode --from-archive TARGET [--since TIME] [--until TIME] [--station CALL] [--merge]
//                [--csv | --json | --report | --xlsx OUT]
// and --doubtful-fields with any form whose rows are led by time and line.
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
    // --from-archive TARGET: no decoding; the frames stored in TARGET are
    // written, those from `since` to `until` (UTC, inclusive, where given)
    // and of `station` (where given).
    QString fromArchive;
    std::optional<QDateTime> since;
    std::optional<QDateTime> until;
    QString onlyStation;  // --station CALL
    // Set by --audio when the recording tells no start: the frames' times
    // count from this run's start, so none of them is shared.
    bool timesFromRun = false;
    // With fromArchive: one row per transmission, merged from its copies
    // (FrameMerge).
    bool merge = false;
    // --doubtful-fields: rows led by time and line (--anywhere, --follow,
    // --from-archive) gain doubtful_fields after line. --audio has it always.
    bool doubtfulFields = false;
    // Sharing with the telemetry network (--share [URL]): after the run, the
    // frames the archive queued are sent. The settings given here go before
    // those of the station file.
    bool share = false;
    QString shareUrl;  // --share URL; empty: the station file's server
    // --callsign CALL: the station that decoded the frames, which they are
    // kept and shared for; empty: unset.
    QString callsign;
    std::optional<double> latitude;   // --latitude DEG, north positive
    std::optional<double> longitude;  // --longitude DEG, east positive
    std::optional<qint64> norad;      // --norad N, the satellite's catalogue number
    bool dryRun = false;              // --dry-run: print the requests, send nothing
    // The station as it shares: the station file with the settings above
    // over it (ResolveStation).
    StationSettings station;
    bool help = false;
    bool version = false;  // --version: the program's name and version

    // Returns the options, or sets `error` to what is wrong with the words.
    static BatchOptions Parse(const QStringList& args, QString& error);
    static const char* Usage();
};
