// Tools > Station...: the station file written from the dialog's fields and
// read back, and fields that make no sense refused with nothing written.
#include "window/dialogs/StationDialog.h"
#include "share/StationSettings.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The station file as the batch decoder reads it.
StationSettings Read() {
    // Loads the station file from the same default path the dialog writes. A failed Load counts as
    // a test failure, with Load's error text attached, and the settings are returned either way.
    StationSettings station;
    QString error;
    EXPECT_TRUE(StationSettings::Load(StationSettings::DefaultPath(), station, error)) << error.toStdString();
    return station;
}

// Builds expected settings from optional fields. An empty server argument leaves the server at its
// default-constructed value, so cases that give no server compare against that default.
StationSettings Station(const QString& callsign, std::optional<double> latitude,
                        std::optional<double> longitude, std::optional<qint64> norad,
                        const QString& server = {}) {
    StationSettings station;
    station.callsign = callsign;
    station.latitude = latitude;
    station.longitude = longitude;
    station.norad = norad;
    if (!server.isEmpty()) station.server = server;
    return station;
}

// Removing the default-path file before and after each test means every test starts with no file
// and leaves none behind. These tests use the real default path, not a temporary folder.
class StationDialogTest : public testing::Test {
protected:
    void SetUp() override { QFile::remove(StationSettings::DefaultPath()); }
    void TearDown() override { QFile::remove(StationSettings::DefaultPath()); }

    // Sets the five edits in the fixed order callsign, latitude, longitude, NORAD, URL. The list
    // must hold at least five entries, because nothing checks the index against its length.
    static void Fill(StationDialog& dialog, const QStringList& fields) {
        QLineEdit* edits[] = {dialog.Callsign, dialog.Latitude, dialog.Longitude, dialog.Norad, dialog.Url};
        for (int i = 0; i < 5; ++i) edits[i]->setText(fields[i]);
    }
};

// OK writes the keys the batch decoder reads, under [station], keeps any other
// key of the file, and the next dialog shows what was written.
TEST_F(StationDialogTest, WhatOkWritesTheNextDialogShows) {
    // Checks that the path ends in the expected folder and file name before anything is written
    // there.
    EXPECT_TRUE(StationSettings::DefaultPath().endsWith(QStringLiteral("/zorv1/station.ini")));
    // With the file removed in SetUp, Load succeeds and gives default-constructed settings.
    EXPECT_EQ(Read(), StationSettings{});
    // A key the dialog does not own is put into the station group first, so the key list checked
    // later can show that it is kept. The temporary QSettings is destroyed at the end of the
    // statement, which writes the key before the dialog opens.
    QSettings(StationSettings::DefaultPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("station/antenna"), "yagi");
    {
        StationDialog dialog;
        EXPECT_EQ(dialog.Callsign->text(), "");
        // The callsign has blanks on both sides, and the file is expected to hold "DL1ZRV", so
        // accept trims it. The negative longitude is written as typed.
        Fill(dialog, {" DL1ZRV ", "49.73145", "-8.95564", "99999", "http://127.0.0.1:8080/api/telemetry/"});
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.Problem->isHidden());
    }
    QSettings file(StationSettings::DefaultPath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("station"));
    // Exactly the five dialog keys plus the kept "antenna" are expected, so accept writes nothing
    // else into the group.
    EXPECT_EQ(file.allKeys(),
              QStringList({"antenna", "callsign", "latitude", "longitude", "norad", "server"}));
    EXPECT_EQ(file.value("callsign").toString(), "DL1ZRV");
    EXPECT_EQ(file.value("latitude").toString(), "49.73145");
    EXPECT_EQ(file.value("longitude").toString(), "-8.95564");
    EXPECT_EQ(file.value("norad").toString(), "99999");
    EXPECT_EQ(file.value("server").toString(), "http://127.0.0.1:8080/api/telemetry/");

    const StationSettings station = Read();
    EXPECT_EQ(station, Station("DL1ZRV", 49.73145, -8.95564, 99999, "http://127.0.0.1:8080/api/telemetry/"));
    // An empty string from SharingRefused means these settings are complete enough to share.
    EXPECT_EQ(station.SharingRefused(), QString());
    // A fresh dialog fills its edits from the file, so each value the first dialog wrote shows up
    // here unchanged.
    StationDialog next;
    EXPECT_EQ(next.Callsign->text(), "DL1ZRV");
    EXPECT_EQ(next.Latitude->text(), "49.73145");
    EXPECT_EQ(next.Longitude->text(), "-8.95564");
    EXPECT_EQ(next.Norad->text(), "99999");
    EXPECT_EQ(next.Url->text(), "http://127.0.0.1:8080/api/telemetry/");

    // Emptied fields leave the file (an empty server is the network's own);
    // a callsign alone cannot share.
    Fill(next, {"DL1ZRV", "", "", "", ""});
    // Accepting with latitude, longitude, NORAD and URL emptied removes those keys. Read then
    // equals settings that hold only the callsign, and a new dialog's URL edit is empty rather
    // than showing a default server.
    next.accept();
    EXPECT_EQ(Read(), Station("DL1ZRV", {}, {}, {}));
    EXPECT_FALSE(Read().HasCallsignAndPlace());
    EXPECT_NE(Read().SharingRefused(), QString());
    EXPECT_EQ(StationDialog().Url->text(), "");
    // The foreign key survives this second save too.
    EXPECT_EQ(
        QSettings(StationSettings::DefaultPath(), QSettings::IniFormat).value("station/antenna").toString(),
        "yagi");
}

// A station file the batch decoder would refuse is named under the fields,
// which show what it could read.
TEST_F(StationDialogTest, NamesAStationFileItCannotRead) {
    // The file gets a latitude that is not a number, and sync writes it out before the dialog
    // reads it.
    QSettings file(StationSettings::DefaultPath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("station/callsign"), "DL1ZRV");
    file.setValue(QStringLiteral("station/latitude"), "north");
    file.sync();
    // The dialog still shows the callsign it could read and leaves the latitude edit empty. Its
    // problem label shows Load's error, led by the file path.
    StationDialog dialog;
    EXPECT_EQ(dialog.Callsign->text(), "DL1ZRV");
    EXPECT_EQ(dialog.Latitude->text(), "");
    EXPECT_FALSE(dialog.Problem->isHidden());
    EXPECT_EQ(dialog.Problem->text(),
              QStringLiteral("The station file could not be read: %1: latitude: \"north\" "
                             "is no number of degrees.")
                  .arg(StationSettings::DefaultPath()));
}

// Pairs the five field texts with the exact problem text the dialog must show.
struct RefusedCase {
    const char* name;
    QStringList fields;  // callsign, latitude, longitude, NORAD number, URL
    const char* problem;
};

class StationDialogRefuses : public StationDialogTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(StationDialogRefuses, NamesTheFieldAndWritesNothing) {
    // A valid file is saved and its bytes kept, so the final check can tell that a refused accept
    // changed nothing in the file.
    ASSERT_EQ(Station("DL1ZRV", 49.5, 8.5, {}).Save(StationSettings::DefaultPath()), QString());
    const QByteArray before = FileBytes(StationSettings::DefaultPath());
    StationDialog dialog;
    Fill(dialog, GetParam().fields);
    // On a bad field, accept does not close the dialog as Accepted and shows the problem label
    // instead.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Problem->isHidden());
    EXPECT_EQ(dialog.Problem->text(), GetParam().problem);
    EXPECT_EQ(FileBytes(StationSettings::DefaultPath()), before);
}

// Each case breaks one rule. Thirty-three K's are one past the 32-character limit, and 1000000000
// is one past 999999999. "49,7" is refused because a comma is not read as a decimal point. A
// latitude without a longitude is half a place, and "4.5" is not whole. A bare host and an ftp URL
// are both refused. The two NORAD cases expect different messages.
INSTANTIATE_TEST_SUITE_P(
    Fields, StationDialogRefuses,
    testing::Values(
        RefusedCase{"BlankInCallsign",
                    {"DL1 ZRV", "", "", "", ""},
                    "A callsign has letters, digits, \"/\" and \"-\" only."},
        RefusedCase{"CallsignTooLong",
                    {QString(33, u'K'), "", "", "", ""},
                    "A callsign has at most 32 characters, not \"KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK\"."},
        RefusedCase{"NoradPastNineDigits",
                    {"DL1ZRV", "", "", "1000000000", ""},
                    "The NORAD catalogue number is a whole number from 1 to 999999999, not 1000000000."},
        RefusedCase{"LatitudePastThePole",
                    {"DL1ZRV", "90.5", "8", "", ""},
                    "The latitude is a number of degrees from -90 to 90."},
        RefusedCase{"LatitudeWithAComma",
                    {"DL1ZRV", "49,7", "8", "", ""},
                    "The latitude is a number of degrees from -90 to 90."},
        RefusedCase{"LongitudeNoNumber",
                    {"DL1ZRV", "49", "east", "", ""},
                    "The longitude is a number of degrees from -180 to 180."},
        RefusedCase{
            "HalfAPlace", {"DL1ZRV", "49", "", "", ""}, "A place needs both its latitude and its longitude."},
        RefusedCase{
            "NoradNotWhole", {"DL1ZRV", "", "", "4.5", ""}, "The NORAD number is a whole number from 1 up."},
        RefusedCase{"UrlWithoutServer",
                    {"DL1ZRV", "", "", "", "db.example"},
                    "The server URL starts with http:// or https:// and names a server."},
        RefusedCase{"UrlOfAnotherKind",
                    {"DL1ZRV", "", "", "", "ftp://127.0.0.1/"},
                    "The server URL starts with http:// or https:// and names a server."}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
