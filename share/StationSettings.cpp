/*
 * Reads, checks and writes the station's sharing settings, kept as INI keys under a [station]
 * group. Load resets the settings, reads the keys one after another and stops at the first value
 * that fails to read or fails its *Refused check, so after a failure the fields read so far stay
 * filled. Save copies any existing file into a temporary one, sets or removes the five known keys
 * there through QSettings, then passes the whole text to ReplaceFile. SharingRefused reuses the
 * same per-value checks to decide whether frames may be sent.
 */
#include "share/StationSettings.h"

#include "platform/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>
#include <QUrl>
#include <cmath>

namespace {

// The station file's keys, all in its [station] group.
constexpr char kGroup[] = "station";
constexpr char kCallsign[] = "callsign";
constexpr char kLatitude[] = "latitude";
constexpr char kLongitude[] = "longitude";
constexpr char kNorad[] = "norad";
constexpr char kServer[] = "server";

// Catalogue numbers have nine digits at most.
constexpr qint64 kMaxNorad = 999'999'999;
// Longer than any callsign with its prefixes and suffixes.
constexpr qsizetype kMaxCallsign = 32;

// A value of the file as written there: an INI value with a comma in it
// reads as a list, which is put back together.
QString FileText(const QSettings& file, const char* key) {
    const QVariant value = file.value(QLatin1String(key));
    // A value such as "49,73145" comes back as the list "49", "73145"; joining with "," restores
    // the text, which ReadDegrees then refuses instead of quietly taking 49.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',').trimmed();
    return value.toString().trimmed();
}

// Shortest digits that read back to the same double, so 49.73145 is written as "49.73145"; the 'f'
// format never uses an exponent, which ReadDegrees would refuse.
QString DegreesText(double degrees) { return QString::number(degrees, 'f', QLocale::FloatingPointShortest); }

}  // namespace

QString StationSettings::DefaultPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules: a relative path is to be ignored.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/zorv1/station.ini");
}

std::optional<double> StationSettings::ReadDegrees(const QString& text) {
    static const QRegularExpression kDegrees(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    if (!kDegrees.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    // The C locale keeps "." as the decimal point whatever the user's locale is.
    const double degrees = QLocale::c().toDouble(text, &ok);
    if (!ok) return std::nullopt;
    return degrees;
}

std::optional<qint64> StationSettings::ReadNorad(const QString& text) {
    // Texts longer than 12 characters are refused before conversion, so toLongLong cannot
    // overflow; the nine-digit limit is left to NoradRefused.
    if (text.isEmpty() || text.size() > 12) return std::nullopt;
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9') return std::nullopt;
    return text.toLongLong();
}

QString StationSettings::CallsignRefused(const QString& callsign) {
    if (callsign.isEmpty()) return QStringLiteral("the callsign is empty");
    if (callsign.size() > kMaxCallsign)
        return QStringLiteral("a callsign has at most %1 characters, not \"%2\"")
            .arg(kMaxCallsign)
            .arg(callsign);
    // Only printable ASCII from "!" to "~" passes; blanks, control characters and anything beyond
    // ASCII are refused.
    for (const QChar ch : callsign)
        if (ch <= u' ' || ch > u'~')
            return QStringLiteral("a callsign takes letters, digits and signs such as \"/\" and \"-\", "
                                  "without blanks, not \"%1\"")
                .arg(callsign);
    return {};
}

QString StationSettings::LatitudeRefused(double degrees) {
    // NaN and the infinities are refused along with values outside the range.
    if (std::isfinite(degrees) && degrees >= -90 && degrees <= 90) return {};
    return QStringLiteral("the latitude takes degrees from -90 to 90 (north positive), not %1")
        .arg(DegreesText(degrees));
}

QString StationSettings::LongitudeRefused(double degrees) {
    if (std::isfinite(degrees) && degrees >= -180 && degrees <= 180) return {};
    return QStringLiteral("the longitude takes degrees from -180 to 180 (east positive), not %1")
        .arg(DegreesText(degrees));
}

QString StationSettings::NoradRefused(qint64 number) {
    // Zero, negatives and numbers of ten or more digits are all refused.
    if (number >= 1 && number <= kMaxNorad) return {};
    return QStringLiteral("the NORAD catalogue number is a whole number from 1 to %1, not %2")
        .arg(kMaxNorad)
        .arg(number);
}

QString StationSettings::ServerRefused(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (parsed.isValid() && (scheme == u"http" || scheme == u"https") && !parsed.host().isEmpty()) return {};
    return QStringLiteral("the server is an http:// or https:// address, not \"%1\"").arg(url);
}

QString StationSettings::SharingRefused() const {
    if (!HasCallsignAndPlace()) return QStringLiteral("sharing needs a callsign and a location");
    if (!norad) return QStringLiteral("sharing needs the satellite's NORAD catalogue number");
    // The early returns above guarantee latitude, longitude and norad are set before they are
    // dereferenced here; the checks run in this order and the first non-empty reason is returned.
    for (const QString& refused : {CallsignRefused(callsign), LatitudeRefused(*latitude),
                                   LongitudeRefused(*longitude), NoradRefused(*norad), ServerRefused(server)})
        if (!refused.isEmpty()) return refused;
    return {};
}

bool StationSettings::Load(const QString& path, StationSettings& settings, QString& error) {
    // Resetting first means a missing file, or keys absent from it, leave the defaults, including
    // the default server.
    settings = StationSettings();
    // A missing file is not an error: the station simply has no settings yet.
    if (!QFileInfo::exists(path)) return true;
    // QSettings says nothing of a file it cannot open: ask first.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, probe.errorString());
        return false;
    }
    probe.close();
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        error = QStringLiteral("%1 is no station file (an INI file with a [station] group)").arg(path);
        return false;
    }
    file.beginGroup(QLatin1String(kGroup));
    // What is wrong with the value of `key`, with the file's name.
    const auto refuse = [&](const char* key, const QString& why) {
        error = QStringLiteral("%1: %2: %3").arg(path, QLatin1String(key), why);
        return false;
    };
    // An empty or absent key leaves the value unset; on a bad text the optional is already
    // assigned, nullopt or the out-of-range number, when Load returns false.
    const auto degrees = [&](const char* key, std::optional<double>& value, QString (*check)(double)) {
        const QString text = FileText(file, key);
        if (text.isEmpty()) return true;
        value = ReadDegrees(text);
        if (!value) return refuse(key, QStringLiteral("\"%1\" is no number of degrees").arg(text));
        if (const QString why = check(*value); !why.isEmpty()) return refuse(key, why);
        return true;
    };
    // The callsign is stored before it is checked, so it stays filled even when Load fails on it.
    settings.callsign = FileText(file, kCallsign);
    if (!settings.callsign.isEmpty())
        if (const QString why = CallsignRefused(settings.callsign); !why.isEmpty())
            return refuse(kCallsign, why);
    if (!degrees(kLatitude, settings.latitude, LatitudeRefused)) return false;
    if (!degrees(kLongitude, settings.longitude, LongitudeRefused)) return false;
    if (const QString text = FileText(file, kNorad); !text.isEmpty()) {
        settings.norad = ReadNorad(text);
        if (!settings.norad) return refuse(kNorad, QStringLiteral("\"%1\" is no catalogue number").arg(text));
        if (const QString why = NoradRefused(*settings.norad); !why.isEmpty()) return refuse(kNorad, why);
    }
    if (const QString text = FileText(file, kServer); !text.isEmpty()) {
        if (const QString why = ServerRefused(text); !why.isEmpty()) return refuse(kServer, why);
        // The server is replaced only by a valid, non-empty text; otherwise the default stays.
        settings.server = text;
    }
    return true;
}

QString StationSettings::Save(const QString& path) const {
    // The new file is made beside the old one's copy in a temporary file, so
    // that keys this program does not know stay, and then put in place as a
    // whole.
    QTemporaryFile draft;
    // The temporary file is removed when draft goes out of scope, on every return path.
    if (!draft.open()) return QStringLiteral("cannot make a temporary file: %1").arg(draft.errorString());
    if (QFileInfo::exists(path)) {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read %1: %2").arg(path, old.errorString());
        // The old file's bytes are copied so that unknown keys and groups survive the rewrite.
        if (draft.write(old.readAll()) < 0) return draft.errorString();
    }
    // Closed before QSettings opens the same path, so the copied bytes are on disk when it reads
    // them.
    draft.close();
    {
        // The scope ends QSettings before the draft is read back, so nothing it holds is left
        // unwritten.
        QSettings file(draft.fileName(), QSettings::IniFormat);
        file.beginGroup(QLatin1String(kGroup));
        const auto put = [&](const char* key, const QString& text) {
            // An empty text removes the key, so unset values disappear from the file instead of
            // being written as empty strings.
            if (text.isEmpty()) file.remove(QLatin1String(key));
            else file.setValue(QLatin1String(key), text);
        };
        put(kCallsign, callsign);
        put(kLatitude, latitude ? DegreesText(*latitude) : QString());
        put(kLongitude, longitude ? DegreesText(*longitude) : QString());
        put(kNorad, norad ? QString::number(*norad) : QString());
        put(kServer, server);
        file.endGroup();
        file.sync();
        // The status is read after sync, so it reports failures of the write itself.
        if (file.status() != QSettings::NoError)
            return QStringLiteral("cannot write the station file's text for %1").arg(path);
    }
    QFile written(draft.fileName());
    if (!written.open(QIODevice::ReadOnly)) return written.errorString();
    const QByteArray contents = written.readAll();
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) return QStringLiteral("cannot make the folder %1").arg(folder);
    if (const QString why = ReplaceFile(path, contents); !why.isEmpty())
        return QStringLiteral("cannot write %1: %2").arg(path, why);
    return {};
}
