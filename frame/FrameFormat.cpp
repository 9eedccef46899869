#include "frame/FrameFormat.h"

#include "frame/HexValue.h"

#include <array>

namespace FrameFormat {
namespace {

double Raw(double h) { return h; }
double SMeter(double h) { return (3.24 * h) / 255; }
double Voltage(double h) { return (6.48 * h) / 255; }
// 0.2251 and 3.24 are two separate constants, multiplied with each other first.
double BatteryCurrent(double h) { return (0.3451 - ((0.2251 * 3.24) * h) / 255) * 1000; }
double TempEps(double h) { return ((-0.4559) * h) + 84.132; }
double TempComm(double h) { return ((-0.475) * h) + 86.607; }

constexpr std::array<Field, 12> kFields = {{
    {1, 4, nullptr, nullptr, nullptr},  // marker "ZORV"
    {5, 2, &tBeacon::SMeter, nullptr, SMeter},
    {7, 2, &tBeacon::BatteryVoltage, nullptr, Voltage},
    {9, 2, &tBeacon::BatteryCurrent, nullptr, BatteryCurrent},
    {11, 2, &tBeacon::Bus33Voltage, nullptr, Voltage},
    {13, 2, &tBeacon::SolarVoltage, nullptr, Voltage},
    {15, 4, nullptr, &tBeacon::UplinkCommand, nullptr},
    {19, 4, nullptr, &tBeacon::StatusWord, nullptr},
    {23, 2, &tBeacon::SunThreshold, nullptr, Raw},
    {25, 2, &tBeacon::SunStatus, nullptr, Raw},
    {27, 2, &tBeacon::TempEps, nullptr, TempEps},
    {29, 2, &tBeacon::TempComm, nullptr, TempComm},
}};

}  // namespace

std::span<const Field> Fields() { return kFields; }

namespace {

QString NormalizeAny(QStringView line) {
    QString text = line.toString().toUpper();
    text.remove(QChar(u' '));
    text.replace(QChar(u'\u00D8'), QChar(u'0'));
    return text;
}

}  // namespace

QString Normalize(QStringView line) {
    // An ASCII line, nearly every line of a log, takes one pass and one
    // allocation: upper-casing it is a-z to A-Z, no character becomes two,
    // and it holds no slashed O. The paste box normalises its candidate lines
    // again on every keystroke.
    QString text(line.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c >= 0x80) return NormalizeAny(line);
        if (c == u' ') continue;
        *out++ = QChar(UpperAscii(c));
    }
    text.truncate(out - text.constData());
    return text;
}

bool IsFrameLine(QStringView normalized) {
    return normalized.size() == kLength && normalized.startsWith(QStringView(kMarker));
}

tBeacon Decode(QStringView frameLine) {
    tBeacon record;
    QString grouped;
    grouped.reserve(kLength + static_cast<qsizetype>(kFields.size()) - 1);
    for (const Field& field : kFields) {
        const QStringView chars = frameLine.mid(field.first - 1, field.width);
        if (!grouped.isEmpty()) grouped += QChar(u' ');
        grouped += chars;
        if (field.number) record.*field.number = field.calibrate(HexValue(chars));
        if (field.text) record.*field.text = chars.toString();
    }
    record.FrameText = grouped;
    return record;
}

}  // namespace FrameFormat
