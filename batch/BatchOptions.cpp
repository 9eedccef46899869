/*
 * Turns the batch decoder's command-line words into a BatchOptions in two stages. Parse walks the
 * words once, handling plain flags, stream formats, --share, --frame and the options that take a
 * value (through ParseValueOption and ParseValue, which accept both NAME VALUE and NAME=VALUE and
 * move the index past a consumed word), and returns at the first bad word with `error` set. Once
 * every word is read, the combination checks run in a fixed order (archive, audio, share needing
 * archive, merge, doubtful fields, share settings, follow) and only the first conflict found is
 * reported, so the order of the words never matters to them. The helpers report problems by
 * filling the shared `error` string.
 */
#include "batch/BatchOptions.h"

#include <QTimeZone>
#include <limits>

namespace {

// "N is any positive integer however large": digits only, no sign, not zero.
bool ParseFrameNumber(const QString& text, BatchOptions& options) {
    // An empty value, as from "--frame=", is refused here.
    if (text.isEmpty()) return false;
    bool nonZero = false;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9') return false;
        // Leading zeros are allowed: "007" passes, while "000" fails because no digit is non-zero.
        if (ch != u'0') nonZero = true;
    }
    if (!nonZero) return false;
    bool fits = false;
    const std::uint64_t n = text.toULongLong(&fits);
    // A number too large for 64 bits is still accepted, but only flagged as frameBeyondRange
    // rather than stored: twenty nines exceed 18446744073709551615.
    if (fits) options.frame = n;
    else options.frameBeyondRange = true;
    return true;
}

// The format a switch such as --json names, when it writes to standard
// output; else null.
const OutputFormat* StreamFormat(const QString& arg) {
    // "--json" looks up "json"; only formats that write to standard output count here, so a file
    // format such as xlsx is left to FileFormat.
    if (!arg.startsWith(u"--")) return nullptr;
    const OutputFormat* format = FindOutputFormat(arg.mid(2).toStdString());
    return format && format->toStream ? format : nullptr;
}

// The format a switch such as --xlsx OUT or --xlsx=OUT names, when it writes
// a file of its own; else null.
const OutputFormat* FileFormat(const QString& arg) {
    if (!arg.startsWith(u"--")) return nullptr;
    // The part before '=' is the format name, so "--xlsx=out.xlsx" looks up "xlsx".
    const OutputFormat* format = FindOutputFormat(arg.mid(2).section(u'=', 0, 0).toStdString());
    return format && !format->toStream ? format : nullptr;
}

// NAME VALUE or NAME=VALUE at args[i], for the options that take a value;
// moves i past VALUE. An empty VALUE is an error saying what NAME needs.
bool ParseValue(const QStringList& args, qsizetype& i, QStringView name, const char* needs, QString& value,
                QString& error) {
    // The callers have already matched NAME, so a word that differs from it is the NAME=VALUE
    // form.
    const bool joined = args[i] != name;
    // In the separate form the next word is taken whatever it looks like, even one starting with
    // "--".
    if (!joined && ++i >= args.size()) {
        error = QStringLiteral("%1 needs %2").arg(name, QLatin1String(needs));
        return false;
    }
    // Skips "NAME=": "--rate=8000" gives "8000".
    value = joined ? args[i].mid(name.size() + 1) : args[i];
    // An explicit empty value, "--rate=" or "--rate ''", is as much an error as a missing one.
    if (value.isEmpty()) error = QStringLiteral("%1 needs %2").arg(name, QLatin1String(needs));
    // Success is read off `error`, which is empty on entry because Parse returns at the first
    // error.
    return error.isEmpty();
}

// A whole number from 1 to `most` for --rate and --channels.
bool ParseCount(const QString& text, int most, int& count) {
    // Only digits pass, so "-1" and "+5" fail before any conversion.
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9') return false;
    bool fits = false;
    const qulonglong n = text.toULongLong(&fits);
    // With most at 64, "65" fails, and "0" fails at any limit, so a parsed count is never zero.
    if (!fits || n < 1 || n > static_cast<qulonglong>(most)) return false;
    count = static_cast<int>(n);
    return true;
}

// TIME of --since and --until: ISO 8601, a date (2026-12-12) or a date and
// time (2026-12-12T22:41, 2026-12-12T22:41:07.250Z, 2026-12-12T23:41:07+01:00),
// UTC where it names no offset. A date alone stands for its first moment, or,
// as an end (`end`), for its last millisecond.
std::optional<QDateTime> ParseTime(const QString& text, bool end) {
    // Exactly ten characters is the plain date form YYYY-MM-DD.
    if (text.size() == 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid()) return std::nullopt;
        const QDateTime start(date, QTime(0, 0), QTimeZone::utc());
        // As an end, "2026-12-12" becomes 2026-12-12T23:59:59.999Z, so --until DATE includes the
        // whole day.
        return end ? start.addDays(1).addMSecs(-1) : start;
    }
    // A date, then 'T', then at least hh:mm, 16 characters in all; "2026-12-12 22:41" with a blank
    // is refused.
    if (text.size() < 16 || text[10] != u'T') return std::nullopt;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    // Without an offset Qt reads the time as local; it is re-stamped as UTC with the same clock
    // reading, not converted.
    if (time.timeSpec() == Qt::LocalTime) time = QDateTime(time.date(), time.time(), QTimeZone::utc());
    // An offset is applied: 2026-12-12T23:41:07+01:00 becomes 22:41:07Z.
    return time.toUTC();
}

// Takes an option with a value at args[i] when it is one; true when it was.
bool ParseValueOption(const QStringList& args, qsizetype& i, BatchOptions& options, QString& error) {
    // Any rate that is a number: the decoder says which it takes.
    static constexpr int kMaxRate = std::numeric_limits<int>::max();
    // Both limits feed ParseCount; with kMaxRate at int's maximum, any positive rate that fits an
    // int gets past the parser.
    static constexpr int kMaxChannels = 64;
    const QString& arg = args[i];
    // Matches the exact name or the name followed by '=', so "--rate=8000" matches and "--rates"
    // does not.
    const auto is = [&](QStringView name) {
        return arg == name || (arg.startsWith(name) && arg.size() > name.size() && arg[name.size()] == u'=');
    };
    QString value;
    // File formats are tried first; the name before '=' is passed on so ParseValue can tell the
    // joined form.
    if (const OutputFormat* format = FileFormat(arg)) {
        const QString name = arg.section(u'=', 0, 0);
        // The format is switched only when a file name was read.
        if (ParseValue(args, i, name, "the name of the file to write", options.outputFile, error))
            options.format = format;
    } else if (is(u"--audio")) {
        // The result is not needed: a failure sets `error`, which Parse checks as soon as this
        // returns.
        ParseValue(args, i, u"--audio", "the recording to decode (\"-\" for standard input)", options.audio,
                   error);
    } else if (is(u"--rate")) {
        // ParseCount runs only once a value was read, so an empty value gives ParseValue's
        // message, not this one.
        if (ParseValue(args, i, u"--rate", "the sample rate in Hz", value, error) &&
            !ParseCount(value, kMaxRate, options.rate))
            error = QStringLiteral("--rate takes samples per second, 1 to %1, not \"%2\"")
                        .arg(kMaxRate)
                        .arg(value);
    } else if (is(u"--archive")) {
        ParseValue(args, i, u"--archive", "the archive: a file or a postgresql:// URL", options.archive,
                   error);
    } else if (is(u"--from-archive")) {
        ParseValue(args, i, u"--from-archive", "the archive: a file or a postgresql:// URL",
                   options.fromArchive, error);
    } else if (is(u"--station")) {
        ParseValue(args, i, u"--station", "a station's callsign", options.onlyStation, error);
    } else if (is(u"--since") || is(u"--until")) {
        // One branch serves both; `name` keeps the exact spelling for ParseValue and the messages.
        const bool since = is(u"--since");
        const QStringView name = since ? u"--since" : u"--until";
        if (ParseValue(args, i, name, "a UTC time (2026-12-12 or 2026-12-12T22:41:07Z)", value, error)) {
            std::optional<QDateTime>& time = since ? options.since : options.until;
            // Passing !since makes --until read a bare date as its last millisecond.
            time = ParseTime(value, !since);
            if (!time)
                error =
                    QStringLiteral("%1 takes a UTC time as 2026-12-12 or 2026-12-12T22:41:07Z, not \"%2\"")
                        .arg(name, value);
        }
    } else if (is(u"--channels")) {
        if (ParseValue(args, i, u"--channels", "the number of channels", value, error) &&
            !ParseCount(value, kMaxChannels, options.channels))
            error = QStringLiteral("--channels takes 1 to %1, not \"%2\"").arg(kMaxChannels).arg(value);
    } else if (is(u"--callsign")) {
        // The callsign stays stored even when refused; the error makes Parse stop anyway.
        if (ParseValue(args, i, u"--callsign", "the station's callsign", options.callsign, error))
            if (const QString refused = StationSettings::CallsignRefused(options.callsign);
                !refused.isEmpty())
                error = QStringLiteral("--callsign: %1").arg(refused);
    } else if (is(u"--latitude")) {
        if (ParseValue(args, i, u"--latitude", "the station's latitude in degrees", value, error)) {
            // An unreadable value (empty optional) and one out of range give the same message.
            options.latitude = StationSettings::ReadDegrees(value);
            if (!options.latitude || !StationSettings::LatitudeRefused(*options.latitude).isEmpty())
                error =
                    QStringLiteral("--latitude takes decimal degrees from -90 to 90 (north positive), not "
                                   "\"%1\"")
                        .arg(value);
        }
    } else if (is(u"--longitude")) {
        if (ParseValue(args, i, u"--longitude", "the station's longitude in degrees", value, error)) {
            options.longitude = StationSettings::ReadDegrees(value);
            if (!options.longitude || !StationSettings::LongitudeRefused(*options.longitude).isEmpty())
                error =
                    QStringLiteral("--longitude takes decimal degrees from -180 to 180 (east positive), not "
                                   "\"%1\"")
                        .arg(value);
        }
    } else if (is(u"--norad")) {
        if (ParseValue(args, i, u"--norad", "the satellite's NORAD catalogue number", value, error)) {
            options.norad = StationSettings::ReadNorad(value);
            if (!options.norad || !StationSettings::NoradRefused(*options.norad).isEmpty())
                error = QStringLiteral("--norad takes the satellite's NORAD catalogue number, a whole number "
                                       "from 1 to 999999999, not \"%1\"")
                            .arg(value);
        }
    } else {
        // False tells Parse the word is none of these, so it goes on to the unknown-option and
        // FILE cases.
        return false;
    }
    return true;
}

// --share, --share=URL or --share URL at args[i]; the word after --share is
// its URL only when it is an http:// or https:// address, else a FILE.
bool ParseShare(const QStringList& args, qsizetype& i, BatchOptions& options, QString& error) {
    const QString& arg = args[i];
    // Only "--share" itself or "--share=URL"; a word like "--shared" is left to the other checks.
    if (arg != u"--share" && !arg.startsWith(u"--share=")) return false;
    options.share = true;
    const auto isUrl = [](const QString& word) {
        return word.startsWith(u"http://", Qt::CaseInsensitive) ||
               word.startsWith(u"https://", Qt::CaseInsensitive);
    };
    // mid(8) drops "--share=".
    if (arg != u"--share") options.shareUrl = arg.mid(8);
    else if (i + 1 < args.size() && isUrl(args[i + 1])) options.shareUrl = args[++i];
    else return true;
    if (const QString refused = StationSettings::ServerRefused(options.shareUrl); !refused.isEmpty())
        error = QStringLiteral("--share: %1").arg(refused);
    return true;
}

// What is wrong with the sharing options; empty when nothing is.
QString ShareConflict(const BatchOptions& options) {
    // These settings and the dry run only mean something when frames are shared.
    if (!options.share && (options.latitude || options.longitude || options.norad || options.dryRun))
        return QStringLiteral("--latitude, --longitude, --norad and --dry-run go with --share");
    return {};
}

// What is wrong with the combination of --audio, --rate and --channels with
// the rest; empty when nothing is.
QString AudioConflict(const BatchOptions& options, bool haveFile, bool haveChannels) {
    const bool stream = options.audio == u"-";
    // rate is 0 only when --rate was not given, since ParseCount never yields 0; --channels needs
    // haveChannels because its default of 1 cannot show whether it was given.
    if (options.audio.isEmpty() && (options.rate || haveChannels))
        return QStringLiteral("--rate and --channels go with --audio -");
    if (options.audio.isEmpty()) return {};
    // Checked in this order, so "--audio x FILE --follow" reports the FILE first.
    if (haveFile) return QStringLiteral("--audio takes the recording; no FILE besides it");
    if (options.follow) return QStringLiteral("--audio and --follow exclude each other");
    if (stream && !options.rate)
        return QStringLiteral("--audio - needs --rate: the sample rate of the raw PCM on standard input");
    if (!stream && (options.rate || haveChannels))
        return QStringLiteral("--rate and --channels are for raw PCM (--audio -): a file gives its own");
    return {};
}

// What is wrong with --doubtful-fields with the rest; empty when nothing is.
QString DoubtConflict(const BatchOptions& options) {
    if (!options.doubtfulFields) return {};
    // Decided on the chosen format's name, whichever switch chose it.
    if (options.format->name == "report")
        return QStringLiteral("--doubtful-fields adds a column, and --report has none");
    // Needs one of the forms whose rows carry a line for the column to follow.
    if (!options.anywhere && !options.follow && options.audio.isEmpty() && options.fromArchive.isEmpty())
        return QStringLiteral("--doubtful-fields goes with --anywhere, --follow, --audio or --from-archive, "
                              "whose rows have a line for it to follow");
    return {};
}

// What is wrong with the combination of --archive, --from-archive and its
// filters with the rest; empty when nothing is.
QString ArchiveConflict(const BatchOptions& options, bool haveFile) {
    if (options.fromArchive.isEmpty()) {
        // The filters have nothing to filter without --from-archive.
        if (options.since || options.until || !options.onlyStation.isEmpty())
            return QStringLiteral("--since, --until and --station go with --from-archive");
        return {};
    }
    if (!options.archive.isEmpty()) return QStringLiteral("--archive and --from-archive exclude each other");
    if (haveFile) return QStringLiteral("--from-archive reads the archive; no FILE besides it");
    if (!options.audio.isEmpty()) return QStringLiteral("--from-archive and --audio exclude each other");
    if (options.follow) return QStringLiteral("--from-archive and --follow exclude each other");
    if (options.anywhere) return QStringLiteral("--from-archive and --anywhere exclude each other");
    if (options.frame || options.frameBeyondRange)
        return QStringLiteral("--from-archive and --frame exclude each other");
    // "--since 2026-12-13 --until 2026-12-12" fails (00:00 of the 13th is after 23:59:59.999 of
    // the 12th); the same date for both passes and selects that whole day.
    if (options.since && options.until && *options.since > *options.until)
        return QStringLiteral("--since is after --until: no frame lies between them");
    return {};
}

}  // namespace

const char* BatchOptions::Usage() {
    return "usage: zorv1-decode [--csv | --json | --report | --xlsx OUT] [--anywhere] [--frame N | --follow] "
           "[FILE]\n"
           "       zorv1-decode [--csv | --json | --report | --xlsx OUT] [--frame N] "
           "--audio FILE | --audio - --rate N [--channels N]\n"
           "       either with --archive TARGET [--callsign CALL] to keep every frame in an archive,\n"
           "       and with it --share [URL] [--dry-run] [--latitude DEG] [--longitude DEG] [--norad N]\n"
           "       zorv1-decode --from-archive TARGET [--since TIME] [--until TIME] [--station CALL] "
           "[--merge]\n"
           "                    [--csv | --json | --report | --xlsx OUT]\n"
           "       --doubtful-fields with --anywhere, --follow or --from-archive";
}

BatchOptions BatchOptions::Parse(const QStringList& args, QString& error) {
    BatchOptions options;
    bool haveFile = false;
    // The first of --csv, --json, --report and --xlsx given, for the message
    // when another one follows.
    QString output;
    // Repeating one switch is allowed ("--csv --csv"); a different one fails with "--csv and
    // --json exclude each other".
    const auto takeOutput = [&](const QString& name) {
        if (output.isEmpty() || output == name) {
            output = name;
            return true;
        }
        error = QStringLiteral("%1 and %2 exclude each other").arg(output, name);
        return false;
    };
    // Set by "--"; after it every word, even one starting with '-', is a FILE.
    bool onlyFiles = false;
    bool haveChannels = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Only the first "--" counts; a second one is taken as a FILE name.
        if (!onlyFiles && arg == u"--") {
            onlyFiles = true;
        } else if (!onlyFiles && (arg == u"--help" || arg == u"-h")) {
            options.help = true;
        } else if (!onlyFiles && arg == u"--version") {
            options.version = true;
        } else if (!onlyFiles && arg == u"--follow") {
            options.follow = true;
        } else if (!onlyFiles && arg == u"--merge") {
            options.merge = true;
        } else if (!onlyFiles && arg == u"--doubtful-fields") {
            options.doubtfulFields = true;
        } else if (const OutputFormat* format = StreamFormat(arg); !onlyFiles && format) {
            if (!takeOutput(arg)) return options;
            options.format = format;
        } else if (!onlyFiles && arg == u"--dry-run") {
            options.dryRun = true;
        } else if (!onlyFiles && ParseShare(args, i, options, error)) {
            if (!error.isEmpty()) return options;
        } else if (!onlyFiles && arg == u"--anywhere") {
            options.anywhere = true;
        } else if (!onlyFiles && (arg == u"--frame" || arg.startsWith(u"--frame="))) {
            QString value;
            if (arg == u"--frame") {
                if (++i >= args.size()) {
                    error = QStringLiteral("--frame needs a frame number");
                    return options;
                }
                value = args[i];
            } else {
                // mid(8) drops "--frame=".
                value = arg.mid(8);
            }
            if (!ParseFrameNumber(value, options)) {
                error = QStringLiteral("--frame takes a positive whole number, not \"%1\"").arg(value);
                return options;
            }
        } else if (!onlyFiles && ParseValueOption(args, i, options, error)) {
            if (!error.isEmpty()) return options;
            // arg still refers to the word the option started at, so for "--xlsx out" this claims
            // "--xlsx", and "--csv --xlsx out" fails here.
            if (FileFormat(arg) && !takeOutput(arg.section(u'=', 0, 0))) return options;
            // Records that --channels was given, which its default of 1 cannot show.
            if (arg.startsWith(u"--channels")) haveChannels = true;
        } else if (!onlyFiles && arg.startsWith(u'-') && arg != u"-") {
            error = QStringLiteral("unknown option %1").arg(arg);
            return options;
        } else if (haveFile) {
            error = QStringLiteral("only one FILE can be given");
            return options;
        } else if (arg.isEmpty()) {
            // Most likely an unset shell variable; reading standard input
            // instead would hang or decode the wrong thing.
            error = QStringLiteral("FILE is an empty name (\"-\" reads standard input)");
            return options;
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    // The checks run only after every word is read; each later one assumes the earlier ones
    // passed.
    if (const QString conflict = ArchiveConflict(options, haveFile); !conflict.isEmpty()) {
        error = conflict;
    } else if (const QString conflict = AudioConflict(options, haveFile, haveChannels); !conflict.isEmpty()) {
        error = conflict;
    } else if (options.share && options.archive.isEmpty()) {
        error = QStringLiteral("--share needs --archive: the frames to share wait in the archive's queue");
    } else if (options.merge && options.fromArchive.isEmpty()) {
        error = QStringLiteral("--merge goes with --from-archive");
    } else if (const QString doubtConflict = DoubtConflict(options); !doubtConflict.isEmpty()) {
        error = doubtConflict;
    } else if (const QString shareConflict = ShareConflict(options); !shareConflict.isEmpty()) {
        error = shareConflict;
    } else if (!options.outputFile.isEmpty() && options.follow) {
        // Names the format's own switch: "--xlsx and --follow exclude each other".
        error = QStringLiteral("--%1 and --follow exclude each other")
                    .arg(QLatin1String(options.format->name.data(), qsizetype(options.format->name.size())));
    } else if (options.follow && (options.frame || options.frameBeyondRange)) {
        error = QStringLiteral("--follow and --frame exclude each other");
    } else if (options.follow && (options.file.isEmpty() || options.file == u"-")) {
        // A pipe has no start to read again and cannot tell a rotation.
        error = QStringLiteral("--follow needs a FILE by name: standard input cannot be followed");
    }
    // The options come back even on error; the caller must check `error` first.
    return options;
}
