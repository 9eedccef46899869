// The request body the telemetry network takes, byte for byte.
#include "share/SidsRequest.h"
#include "share/StationSettings.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kHeard(QDate(2026, 12, 12), QTime(22, 41, 7, 250), Qt::UTC);

struct BodyCase {
    const char* name;
    const char* callsign;
    double latitude;
    double longitude;
    qint64 norad;
    const char* frame;
    QDateTime time;
    const char* body;
    friend void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }
};

class SidsRequestTest : public testing::TestWithParam<BodyCase> {};

TEST_P(SidsRequestTest, Body) {
    const BodyCase& c = GetParam();
    StationSettings station;
    station.callsign = QString::fromUtf8(c.callsign);
    station.latitude = c.latitude;
    station.longitude = c.longitude;
    station.norad = c.norad;
    EXPECT_EQ(SidsRequest::Body(station, QString::fromUtf8(c.frame), c.time), QByteArray(c.body));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SidsRequestTest,
    testing::Values(
        BodyCase{"NorthEast", "DL1ABC", 49.73145, 8.95564, 12345, "ZORV9CC450A3B200001A2C80005E60", kHeard,
                 "noradID=12345&source=DL1ABC&timestamp=2026-12-12T22%3A41%3A07.250Z"
                 "&frame=5A4F52563943433435304133423230303030314132433830303035453630"
                 "&locator=longLat&longitude=8.95564E&latitude=49.73145N"},
        BodyCase{"SouthWest", "VK2XYZ", -33.86785, -151.20732, 7, "ZORV123456789ABCDEF0123456789A", kHeard,
                 "noradID=7&source=VK2XYZ&timestamp=2026-12-12T22%3A41%3A07.250Z"
                 "&frame=5A4F52563132333435363738394142434445463031323334353637383941"
                 "&locator=longLat&longitude=151.20732W&latitude=33.86785S"},
        // Five decimals, rounded; a value that rounds to zero has no
        // southern or western sign.
        BodyCase{"RoundedAndZero", "W1AW", -0.000004, 179.999996, 1, "ZORV123456789ABCDEF0123456789A", kHeard,
                 "noradID=1&source=W1AW&timestamp=2026-12-12T22%3A41%3A07.250Z"
                 "&frame=5A4F52563132333435363738394142434445463031323334353637383941"
                 "&locator=longLat&longitude=180.00000E&latitude=0.00000N"},
        // Form encoding: "/" in a callsign; a time in another zone is given
        // in UTC, whole seconds with ".000".
        BodyCase{"PortableCallAndZone", "DL1ABC/P", 49.73145, 8.95564, 12345,
                 "ZORV123456789ABCDEF0123456789A",
                 QDateTime(QDate(2026, 12, 13), QTime(0, 41, 7), QTimeZone(7200)),
                 "noradID=12345&source=DL1ABC%2FP&timestamp=2026-12-12T22%3A41%3A07.000Z"
                 "&frame=5A4F52563132333435363738394142434445463031323334353637383941"
                 "&locator=longLat&longitude=8.95564E&latitude=49.73145N"},
        // A character beyond ASCII (the uplink command is kept as it stood)
        // goes as its UTF-8 bytes.
        BodyCase{"BeyondAscii", "DL1ABC", 49.73145, 8.95564, 12345, "ZORV12345678\u00c9ABCDEF0123456789",
                 kHeard,
                 "noradID=12345&source=DL1ABC&timestamp=2026-12-12T22%3A41%3A07.250Z"
                 "&frame=5A4F52563132333435363738C38941424344454630313233343536373839"
                 "&locator=longLat&longitude=8.95564E&latitude=49.73145N"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
