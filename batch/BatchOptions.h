#pragma once

#include "output/OutputFormats.h"
#include "pipeline/RoadOptions.h"
#include "share/StationSettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Command line of the batch decoder:
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--anywhere] [--frame N | --follow] [FILE]
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--frame N] --audio FILE
//   zorv1-decode [--csv | --json | --report | --xlsx OUT] [--frame N] --audio - --rate N [--channels N]
// with, for sharing the frames with the telemetry network,
//   --share [URL] [--dry-run] [--callsign CALL] [--latitude DEG] [--longitude DEG] [--norad N]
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
    // The station archive to read the frames from (--from-archive TARGET).
    QString fromArchive;
    // With fromArchive: one row per transmission, merged from its copies
    // (FrameMerge).
    bool merge = false;
    // Sharing with the telemetry network (--share [URL]): after the run, the
    // frames the archive queued are sent. The settings given here go before
    // those of the station file.
    bool share = false;
    QString shareUrl;  // --share URL; empty: the station file's server
    // --callsign CALL: the station that decoded the frames.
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
