#include "audio/AudioStartTime.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <string_view>

namespace AudioStartTime {
namespace {

// Reads `count` digits at `text`; -1 when any of them is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool IsSeparator(char ch) { return ch == '-' || ch == '_' || ch == ':' || ch == ' ' || ch == '.'; }

// Both invalid for anything that is no real moment: QDate and QTime check
// the ranges, a negative part (not digits) fails them too.
QDateTime Utc(int year, int month, int day, int hour, int minute, int second) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (year <= 0 || !date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

}  // namespace

QDateTime FromBroadcastInfo(const char (&date)[10], const char (&time)[8]) {
    const std::string_view d(date, sizeof date);
    const std::string_view t(time, sizeof time);
    if (!IsSeparator(d[4]) || !IsSeparator(d[7]) || !IsSeparator(t[2]) || !IsSeparator(t[5])) return {};
    return Utc(Digits(d, 0, 4), Digits(d, 5, 2), Digits(d, 8, 2), Digits(t, 0, 2), Digits(t, 3, 2),
               Digits(t, 6, 2));
}

QDateTime FromFileName(const QString& path) {
    static const QRegularExpression kNames(
        QStringLiteral("^(?:gqrx_(\\d{8})_(\\d{6})_|SDRSharp_(\\d{8})_(\\d{6})Z_)"));
    const QRegularExpressionMatch match = kNames.match(QFileInfo(path).fileName());
    if (!match.hasMatch()) return {};
    const bool gqrx = match.capturedLength(1) != 0;
    const std::string date = match.captured(gqrx ? 1 : 3).toStdString();
    const std::string time = match.captured(gqrx ? 2 : 4).toStdString();
    return Utc(Digits(date, 0, 4), Digits(date, 4, 2), Digits(date, 6, 2), Digits(time, 0, 2),
               Digits(time, 2, 2), Digits(time, 4, 2));
}

}  // namespace AudioStartTime
