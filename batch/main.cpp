// zorv1-decode: decodes every beacon frame of a receiver log for scripts.
// Same reading rules as the window's File > Open, without the 200-frame store.

#include "batch/AudioDecode.h"
#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "batch/DecodeLog.h"
#include "batch/FollowLog.h"
#include "batch/FromArchive.h"
#include "batch/ShareRun.h"

#include <QStringList>
#include <cstdio>

// Arguments are read from argv[1] on, each decoded with the locale's 8-bit encoding, and the
// options are parsed before anything else runs. The rest is a fixed order of checks, each of which
// may end the run: usage errors, --version, --help, the station check for --share, then exactly
// one of the archive, audio or log paths.
int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    QString usageError;
    BatchOptions options = BatchOptions::Parse(args, usageError);
    // A usage error wins over every other option, --help and --version included. The message comes
    // first, then the usage line, both on standard error, with status 2.
    if (!usageError.isEmpty()) {
        Complain(usageError);
        std::fprintf(stderr, "%s\n", BatchOptions::Usage());
        return 2;
    }
    // --version is tested before --help, so a command line with both prints only the version line.
    if (options.version) {
        std::printf("zorv1-decode %s\n", ZORV_VERSION);
        return 0;
    }
    // The help text goes to standard output after the usage line and a blank line, and the run
    // ends with status 0 without reading any input.
    if (options.help) {
        std::printf("%s\n\n"
                    "Decodes every ZORV-I beacon frame in FILE (standard input when FILE is\n"
                    "absent or \"-\") and writes them as CSV, one row per frame.\n\n"
                    "  --csv        CSV output (the default)\n"
                    "  --json       JSON Lines: one object per frame, named as the CSV\n"
                    "               columns, with \"time_utc\" and \"line\"\n"
                    "  --report     the 13-line report of each frame, as the window's info\n"
                    "               file holds it (Windows-1252, CR LF, the locale's\n"
                    "               decimal separator)\n"
                    "  --anywhere   find frames anywhere: behind time stamps, mid-line and\n"
                    "               across line breaks; the CSV gains time_utc and line as\n"
                    "               its first columns; near misses go to standard error\n"
                    "  --xlsx OUT   the frames as a spreadsheet in the file OUT, every cell\n"
                    "               typed (\"1E05\" stays text); nothing on standard output\n"
                    "  --frame N    only frame N (1-based); reading stops there\n"
                    "  --follow     go on reading FILE as it grows, like tail -f, until\n"
                    "               interrupted; a truncated or rotated FILE is read again\n"
                    "               from its start; one deleted or turned into something\n"
                    "               that is no file ends the run (exit 1).\n"
                    "               The CSV then starts each row with time_utc (empty\n"
                    "               for logs without times) and line (FILE's line)\n"
                    "  --doubtful-fields\n"
                    "               rows led by time_utc and line (--anywhere, --follow,\n"
                    "               --from-archive) gain doubtful_fields after line: the\n"
                    "               fields (1 to 11) the audio decoder was not sure of,\n"
                    "               joined by blanks (\"3 7\"); empty when it was sure of\n"
                    "               all, and for frames of text logs. On with --audio\n"
                    "  --audio FILE decode the Morse of the recording FILE (WAV, FLAC, Ogg\n"
                    "               Vorbis; 6100 to 384000 Hz; channels mixed) into a log beside it,\n"
                    "               FILE's suffix replaced by .txt (pass1.txt, or pass1-2.txt\n"
                    "               and so on when taken: no file is written over), each line\n"
                    "               led by its UTC time; then write the frames of that log\n"
                    "               as --anywhere does, with doubtful_fields after line.\n"
                    "               Times count from the recording's start where the file\n"
                    "               tells it (Broadcast WAV, gqrx and SDR# names), else from\n"
                    "               this run's start\n"
                    "  --audio -    the same for raw PCM on standard input: signed 16-bit\n"
                    "               little-endian, logged in the current folder as\n"
                    "               audio-YYYYMMDD-HHMMSSZ.txt after this run's start\n"
                    "  --rate N     the sample rate of the raw PCM in Hz (needed with -)\n"
                    "  --channels N interleaved channels of the raw PCM (default 1)\n"
                    "  --archive TARGET\n"
                    "               also keep every frame decoded in the station archive\n"
                    "               TARGET: an SQLite file (made with its folder when\n"
                    "               missing) or a PostgreSQL database as the URL\n"
                    "               postgresql://USER@HOST:PORT/DATABASE (?host=FOLDER for\n"
                    "               the server's Unix socket). A frame is kept once: the\n"
                    "               same text from the same station within 2 s, or, without\n"
                    "               a time, from the same source and line, is a copy. The\n"
                    "               output is what it is without the archive\n"
                    "  --callsign CALL\n"
                    "               the station's callsign: the station the frames are kept\n"
                    "               and shared for (none when unset)\n"
                    "  --from-archive TARGET\n"
                    "               write the frames kept in TARGET instead, in time order\n"
                    "               (frames without a time last), each row led by time_utc\n"
                    "               and line; `frame` counts the rows\n"
                    "  --since TIME, --until TIME\n"
                    "               only the frames from, or to, TIME: UTC in ISO 8601,\n"
                    "               2026-12-12 or 2026-12-12T22:41:07Z (a date alone as\n"
                    "               --until takes the whole day); frames without a time\n"
                    "               are then left out\n"
                    "  --station CALL\n"
                    "               only the frames the station CALL kept\n"
                    "  --share [URL]\n"
                    "               with --archive: after the run, send the frames the archive\n"
                    "               queued to the telemetry network (SiDS), to URL or the\n"
                    "               station file's server (https://db.satnogs.org/api/telemetry/\n"
                    "               unless set). Off unless given; only frames with a UTC time\n"
                    "               go, each once; those the server could not be reached for\n"
                    "               wait for a later run. Needs a callsign, a location and\n"
                    "               the satellite's catalogue number, from the options below\n"
                    "               or the station file ($XDG_CONFIG_HOME/zorv1/station.ini)\n"
                    "  --latitude DEG\n"
                    "               the station's latitude, decimal degrees, north positive\n"
                    "  --longitude DEG\n"
                    "               the station's longitude, decimal degrees, east positive\n"
                    "  --norad N    the satellite's NORAD catalogue number\n"
                    "  --dry-run    print each request to standard error instead of sending it\n"
                    "  --version    the program's name and version\n"
                    "  --help       this text\n",
                    BatchOptions::Usage());
        return 0;
    }
    // The station is resolved only when --share is given. A refusal returns 2, the same status as
    // a usage error, before any log, recording or archive is opened.
    if (options.share) {
        // Refused before anything is read: nothing is shared without a
        // callsign and a location.
        if (const QString refused = ResolveStation(options); !refused.isEmpty()) {
            // ResolveStation's message is shown as it stands.
            Complain(refused);
            return 2;
        }
        // The frames are kept for the station that shares them (its queue is
        // read by callsign), also when the callsign comes from the file.
        if (options.callsign.isEmpty()) options.callsign = options.station.callsign;
    }
    // --from-archive is tested before --audio, --follow and the plain log. When it is given,
    // FromArchive's status is the run's status and none of those other options is acted on.
    if (!options.fromArchive.isEmpty()) return FromArchive(options);
    // DecodeAudioToLog is handed options.file, and options.file is what DecodeLog or FollowLog
    // reads once it returns 0. Any non-zero status from the audio step ends the run with that
    // status, and no log is read.
    if (!options.audio.isEmpty()) {
        // The recording becomes a log beside it, which is then read as
        // --anywhere reads any log: the same rows, the same near misses.
        if (const int status = DecodeAudioToLog(options, options.file, options.timesFromRun); status != 0)
            return status;
        // Find-anywhere reading is switched on here, after the audio is decoded, so a recording's
        // log is always read that way even when --anywhere was not given.
        options.anywhere = true;
    }
    // --follow decides between reading the log as it grows and reading it once; the chosen
    // function's status is the exit status.
    return options.follow ? FollowLog(options) : DecodeLog(options);
}
