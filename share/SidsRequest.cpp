/*
 * Builds the form-encoded POST body that shares one decoded frame, from the station settings, the
 * frame line and the time it was heard. Body lists seven name/value pairs in a fixed order,
 * formats each with the helpers below, and joins them with "&", percent-encoding only the values.
 */
#include "share/SidsRequest.h"

#include "share/StationSettings.h"

#include <QUrl>
#include <cmath>
#include <utility>

namespace {

// Degrees with five decimals and `positive` or `negative` after them.
QString Hemisphere(double degrees, QChar positive, QChar negative) {
    const QString digits = QString::number(std::fabs(degrees), 'f', 5);
    // A value such as -0.000004 prints as "0.00000", six zeros in seven characters, so it counts
    // as zero and takes the positive letter instead of becoming "0.00000S".
    const bool zero = digits.count(u'0') == digits.size() - 1;  // all zeros but the "."
    return digits + (degrees < 0 && !zero ? negative : positive);
}

}  // namespace

namespace SidsRequest {

QString TimestampText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QByteArray FrameHex(QStringView frameText) { return frameText.toUtf8().toHex().toUpper(); }

QString LatitudeText(double degrees) { return Hemisphere(degrees, u'N', u'S'); }

QString LongitudeText(double degrees) { return Hemisphere(degrees, u'E', u'W'); }

QByteArray Body(const StationSettings& station, QStringView frameText, const QDateTime& time) {
    // Unset optionals fall back to 0 here rather than failing, so callers must check
    // SharingRefused first.
    const std::pair<const char*, QString> fields[] = {
        {"noradID", QString::number(station.norad.value_or(0))},
        {"source", station.callsign},
        {"timestamp", TimestampText(time)},
        {"frame", QString::fromLatin1(FrameHex(frameText))},
        {"locator", QStringLiteral("longLat")},
        {"longitude", LongitudeText(station.longitude.value_or(0))},
        {"latitude", LatitudeText(station.latitude.value_or(0))},
    };
    // application/x-www-form-urlencoded: every byte but the unreserved ones
    // (letters, digits, "-", ".", "_", "~") as %XX.
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // The "&" goes before every pair but the first, so the body never starts or ends with one.
        if (!body.isEmpty()) body += '&';
        body += name;
        body += '=';
        // Only values are encoded; the names are plain ASCII literals that need no escaping.
        body += QUrl::toPercentEncoding(value);
    }
    return body;
}

}  // namespace SidsRequest
