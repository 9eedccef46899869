#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

struct StationSettings;

// One frame as the telemetry network takes it by the Simple Downlink Sharing
// convention: the form-encoded body of an HTTP POST,
//   noradID=N&source=CALL&timestamp=2026-12-12T22%3A41%3A07.250Z&frame=5A4F52...
//   &locator=longLat&longitude=8.95564E&latitude=49.73145N
namespace SidsRequest {

// The body for `frameText` (the normalised 30-character frame line) heard
// at `time` by `station`, whose callsign, location and catalogue number are
// set (StationSettings::SharingRefused is empty).
QByteArray Body(const StationSettings& station, QStringView frameText, const QDateTime& time);

// The fields' texts before form encoding.
// UTC with milliseconds: "2026-12-12T22:41:07.250Z".
QString TimestampText(const QDateTime& time);
// The frame's characters as upper-case hexadecimal of their bytes (ASCII;
// UTF-8 for a character beyond it): "ZORV" gives "5A4F5256".
QByteArray FrameHex(QStringView frameText);
// Five decimals of the absolute value and the hemisphere's letter:
// 49.73145 gives "49.73145N", -8.95564 gives "8.95564W"; a value that rounds
// to zero counts as north or east.
QString LatitudeText(double degrees);
QString LongitudeText(double degrees);

}  // namespace SidsRequest
