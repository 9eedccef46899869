#include "batch/BatchOptions.h"

namespace {

// "N is any positive integer however large": digits only, no sign, not zero.
bool ParseFrameNumber(const QString& text, BatchOptions& options) {
    if (text.isEmpty()) return false;
    bool nonZero = false;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9') return false;
        if (ch != u'0') nonZero = true;
    }
    if (!nonZero) return false;
    bool fits = false;
    const std::uint64_t n = text.toULongLong(&fits);
    if (fits) options.frame = n;
    else options.frameBeyondRange = true;
    return true;
}

// --xlsx OUT or --xlsx=OUT at args[i]; moves i past OUT.
bool ParseXlsx(const QStringList& args, qsizetype& i, BatchOptions& options, QString& error) {
    const bool joined = args[i] != u"--xlsx";
    if (!joined && ++i >= args.size()) {
        error = QStringLiteral("--xlsx needs the name of the file to write");
        return false;
    }
    options.xlsx = joined ? args[i].mid(7) : args[i];
    if (options.xlsx.isEmpty()) error = QStringLiteral("--xlsx needs the name of the file to write");
    return error.isEmpty();
}

}  // namespace

const char* BatchOptions::Usage() {
    return "usage: zorv1-decode [--csv | --json | --report | --xlsx OUT] [--anywhere] [--frame N | --follow] "
           "[FILE]";
}

BatchOptions BatchOptions::Parse(const QStringList& args, QString& error) {
    BatchOptions options;
    bool haveFile = false;
    bool haveFormat = false;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!onlyFiles && arg == u"--") {
            onlyFiles = true;
        } else if (!onlyFiles && (arg == u"--help" || arg == u"-h")) {
            options.help = true;
        } else if (!onlyFiles && arg == u"--follow") {
            options.follow = true;
        } else if (!onlyFiles && (arg == u"--csv" || arg == u"--json" || arg == u"--report")) {
            const Format format = arg == u"--csv"    ? Format::Csv
                                  : arg == u"--json" ? Format::Json
                                                     : Format::Report;
            if (haveFormat && format != options.format) {
                error = QStringLiteral("--csv, --json and --report exclude each other");
                return options;
            }
            options.format = format;
            haveFormat = true;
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
                value = arg.mid(8);
            }
            if (!ParseFrameNumber(value, options)) {
                error = QStringLiteral("--frame takes a positive whole number, not \"%1\"").arg(value);
                return options;
            }
        } else if (!onlyFiles && (arg == u"--xlsx" || arg.startsWith(u"--xlsx="))) {
            if (!ParseXlsx(args, i, options, error)) return options;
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
    if (!options.xlsx.isEmpty() && (haveFormat || options.follow)) {
        error = QStringLiteral("--xlsx excludes --csv, --report and --follow");
    } else if (options.follow && (options.frame || options.frameBeyondRange)) {
        error = QStringLiteral("--follow and --frame exclude each other");
    } else if (options.follow && (options.file.isEmpty() || options.file == u"-")) {
        // A pipe has no start to read again and cannot tell a rotation.
        error = QStringLiteral("--follow needs a FILE by name: standard input cannot be followed");
    }
    return options;
}
