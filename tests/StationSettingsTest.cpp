// The station's settings for sharing: their file, their checks.
#include "share/StationSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates or truncates the file. ASSERT_TRUE inside a void helper returns only from the helper, so
// the calling test goes on after a failed open.
void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every field holds a valid value, and each sharing case changes just one field from here. The "/"
// in the callsign checks that an allowed slash survives a save and load.
StationSettings Complete() {
    StationSettings station;
    station.callsign = QStringLiteral("DL1ABC/P");
    station.latitude = 0.00001;  // no exponent form in the file
    station.longitude = -8.95564;
    station.norad = 12345;
    station.server = QStringLiteral("http://127.0.0.1:8080/api/telemetry/");
    return station;
}

// Saving into a file that already has an unrelated [window] group keeps that group, and each field
// reads back equal to what was saved.
TEST(StationSettingsTest, SavedAndReadBackKeepingOtherKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/zorv1/station.ini"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config/zorv1"))));
    WriteText(path, "[window]\nshare=true\n");
    const StationSettings saved = Complete();
    // An empty string from Save means success; anything else is the error text.
    ASSERT_EQ(saved.Save(path), QString());
    StationSettings read;
    QString error;
    ASSERT_TRUE(StationSettings::Load(path, read, error)) << error.toStdString();
    EXPECT_EQ(read.callsign, saved.callsign);
    EXPECT_EQ(read.latitude, saved.latitude);
    EXPECT_EQ(read.longitude, saved.longitude);
    EXPECT_EQ(read.norad, saved.norad);
    EXPECT_EQ(read.server, saved.server);
    EXPECT_TRUE(ReadText(path).contains("share=true"));
    // Confirms the small latitude is written as a plain decimal.
    EXPECT_TRUE(ReadText(path).contains("latitude=0.00001"));
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("config/zorv1"))).entryList(QDir::Files | QDir::Hidden).size(),
              1);
}

// Neither folder under "new" exists yet. Load on the missing file still succeeds, replaces every
// value Complete had put into read with a default, and sets the server to a default URL. Save then
// creates the missing folders.
TEST(StationSettingsTest, FolderMadeAndMissingFileGivesDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/zorv1/station.ini"));
    StationSettings read = Complete();
    QString error;
    ASSERT_TRUE(StationSettings::Load(path, read, error));
    EXPECT_TRUE(read.callsign.isEmpty());
    EXPECT_FALSE(read.latitude || read.longitude || read.norad);
    EXPECT_EQ(read.server, QStringLiteral("https://db.satnogs.org/api/telemetry/"));
    EXPECT_EQ(read.SharingRefused(), QStringLiteral("sharing needs a callsign and a location"));
    ASSERT_EQ(Complete().Save(path), QString());
    ASSERT_TRUE(StationSettings::Load(path, read, error));
    EXPECT_EQ(read.norad, 12345);
}

// The file is made readable only by its owner. Save must return an error and leave the file's
// bytes exactly as they were.
TEST(StationSettingsTest, ProtectedFileIsLeftAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    WriteText(path, "[station]\ncallsign=OLD\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    EXPECT_NE(Complete().Save(path), QString());
    EXPECT_EQ(ReadText(path), QByteArray("[station]\ncallsign=OLD\n"));
}

// error holds only a piece of the expected message, checked with contains.
struct FileCase {
    const char* name;
    const char* text;
    const char* error;  // what the message holds
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class StationFileTest : public testing::TestWithParam<FileCase> {};

// Each bad value makes Load fail with a message that begins with the path and ": ".
// "latitude=49,5" is refused as no number, while "latitude=90.5" parses but falls outside -90 to
// 90, so the two get different texts.
TEST_P(StationFileTest, BadValueNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    WriteText(path, QByteArray("[station]\n") + GetParam().text + "\n");
    StationSettings read;
    QString error;
    EXPECT_FALSE(StationSettings::Load(path, read, error));
    EXPECT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().error))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StationFileTest,
    testing::Values(FileCase{"LatitudeWord", "latitude=north", "latitude: \"north\" is no number of degrees"},
                    FileCase{"LatitudeComma", "latitude=49,5", "latitude: \"49,5\" is no number of degrees"},
                    FileCase{"LatitudeBeyondPole", "latitude=90.5", "latitude takes degrees from -90 to 90"},
                    FileCase{"LongitudeBeyond", "longitude=-180.1",
                             "longitude takes degrees from -180 to 180"},
                    FileCase{"NoradLetters", "norad=12a45", "norad: \"12a45\" is no catalogue number"},
                    FileCase{"NoradZero", "norad=0", "number from 1 to 999999999, not 0"},
                    FileCase{"CallsignBlank", "callsign=DL 1ABC", "callsign takes letters, digits"},
                    FileCase{"ServerFtp", "server=ftp://example.org/", "server is an http:// or https://"}),
    [](const auto& info) { return std::string(info.param.name); });

// change edits a copy of Complete before the check, and refused is the exact text expected.
struct SharingCase {
    const char* name;
    void (*change)(StationSettings&);
    const char* refused;  // empty: sharing may go ahead
    friend void PrintTo(const SharingCase& c, std::ostream* os) { *os << c.name; }
};

class StationSharingTest : public testing::TestWithParam<SharingCase> {};

TEST_P(StationSharingTest, Refused) {
    StationSettings station = Complete();
    GetParam().change(station);
    EXPECT_EQ(station.SharingRefused(), QString::fromUtf8(GetParam().refused));
}

// A missing callsign, latitude or longitude share one message, and a missing NORAD number has its
// own. Range and URL problems quote the bad value.
INSTANTIATE_TEST_SUITE_P(
    Cases, StationSharingTest,
    testing::Values(SharingCase{"Complete", [](StationSettings&) {}, ""},
                    SharingCase{"NoCallsign", [](StationSettings& s) { s.callsign.clear(); },
                                "sharing needs a callsign and a location"},
                    SharingCase{"NoLatitude", [](StationSettings& s) { s.latitude.reset(); },
                                "sharing needs a callsign and a location"},
                    SharingCase{"NoLongitude", [](StationSettings& s) { s.longitude.reset(); },
                                "sharing needs a callsign and a location"},
                    SharingCase{"NoNorad", [](StationSettings& s) { s.norad.reset(); },
                                "sharing needs the satellite's NORAD catalogue number"},
                    SharingCase{"LatitudeBeyondPole", [](StationSettings& s) { s.latitude = -91; },
                                "the latitude takes degrees from -90 to 90 (north positive), not -91"},
                    SharingCase{"ServerNoUrl",
                                [](StationSettings& s) { s.server = QStringLiteral("db.satnogs.org"); },
                                "the server is an http:// or https:// address, not \"db.satnogs.org\""}),
    [](const auto& info) { return std::string(info.param.name); });

// When XDG_CONFIG_HOME is set, the path lies under it; when it is unset, the path falls back to
// .config in the home directory.
TEST(StationSettingsTest, DefaultPathFollowsXdgConfigHome) {
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(StationSettings::DefaultPath(), QStringLiteral("/srv/config/zorv1/station.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(StationSettings::DefaultPath(),
              QDir::homePath() + QStringLiteral("/.config/zorv1/station.ini"));
    // Only a variable that was set beforehand is restored. EXPECT failures do not stop the test,
    // so this line always runs.
    if (wasSet) qputenv("XDG_CONFIG_HOME", kept);
}

}  // namespace
