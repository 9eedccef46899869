// Tools > Station...: the station file written from the dialog's fields and
// read back, and fields that make no sense refused with nothing written.
#include "window/dialogs/StationDialog.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class StationDialogTest : public testing::Test {
protected:
    void SetUp() override { QFile::remove(StationDialog::FilePath()); }
    void TearDown() override { QFile::remove(StationDialog::FilePath()); }

    static void Fill(StationDialog& dialog, const QStringList& fields) {
        QLineEdit* edits[] = {dialog.Callsign, dialog.Latitude, dialog.Longitude, dialog.Norad, dialog.Url};
        for (int i = 0; i < 5; ++i) edits[i]->setText(fields[i]);
    }
};

// OK writes the keys the batch decoder reads, under [station], keeps any other
// key of the file, and the next dialog shows what was written.
TEST_F(StationDialogTest, WhatOkWritesTheNextDialogShows) {
    EXPECT_TRUE(StationDialog::FilePath().endsWith(QStringLiteral("/zorv1/station.ini")));
    EXPECT_EQ(StationDialog::Read(), StationDialog::Station{});
    QSettings(StationDialog::FilePath(), QSettings::IniFormat)
        .setValue(QStringLiteral("station/antenna"), "yagi");
    {
        StationDialog dialog;
        EXPECT_EQ(dialog.Callsign->text(), "");
        Fill(dialog, {" DL1ZRV ", "49.73145", "-8.95564", "99999", "http://127.0.0.1:8080/api/telemetry/"});
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.Problem->isHidden());
    }
    QSettings file(StationDialog::FilePath(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("station"));
    EXPECT_EQ(file.allKeys(), QStringList({"antenna", "callsign", "latitude", "longitude", "norad", "url"}));
    EXPECT_EQ(file.value("callsign").toString(), "DL1ZRV");
    EXPECT_EQ(file.value("latitude").toString(), "49.73145");
    EXPECT_EQ(file.value("longitude").toString(), "-8.95564");
    EXPECT_EQ(file.value("norad").toString(), "99999");

    const StationDialog::Station station = StationDialog::Read();
    EXPECT_EQ(station, (StationDialog::Station{"DL1ZRV", 49.73145, -8.95564, 99999,
                                               "http://127.0.0.1:8080/api/telemetry/"}));
    EXPECT_TRUE(station.CanShare());
    StationDialog next;
    EXPECT_EQ(next.Callsign->text(), "DL1ZRV");
    EXPECT_EQ(next.Latitude->text(), "49.73145");
    EXPECT_EQ(next.Longitude->text(), "-8.95564");
    EXPECT_EQ(next.Norad->text(), "99999");
    EXPECT_EQ(next.Url->text(), "http://127.0.0.1:8080/api/telemetry/");

    // Emptied fields leave the file; a callsign alone cannot share.
    Fill(next, {"DL1ZRV", "", "", "", ""});
    next.accept();
    EXPECT_EQ(StationDialog::Read(), (StationDialog::Station{"DL1ZRV", {}, {}, {}, {}}));
    EXPECT_FALSE(StationDialog::Read().CanShare());
    EXPECT_EQ(QSettings(StationDialog::FilePath(), QSettings::IniFormat).value("station/antenna").toString(),
              "yagi");
}

struct RefusedCase {
    const char* name;
    QStringList fields;  // callsign, latitude, longitude, NORAD number, URL
    const char* problem;
};

class StationDialogRefuses : public StationDialogTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(StationDialogRefuses, NamesTheFieldAndWritesNothing) {
    ASSERT_EQ(StationDialog::Write({"DL1ZRV", 49.5, 8.5, {}, {}}), QString());
    const QByteArray before = FileBytes(StationDialog::FilePath());
    StationDialog dialog;
    Fill(dialog, GetParam().fields);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Problem->isHidden());
    EXPECT_EQ(dialog.Problem->text(), GetParam().problem);
    EXPECT_EQ(FileBytes(StationDialog::FilePath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StationDialogRefuses,
    testing::Values(RefusedCase{"BlankInCallsign",
                                {"DL1 ZRV", "", "", "", ""},
                                "A callsign has letters, digits, \"/\" and \"-\" only."},
                    RefusedCase{"LatitudePastThePole",
                                {"DL1ZRV", "90.5", "8", "", ""},
                                "The latitude is a number of degrees from -90 to 90."},
                    RefusedCase{"LatitudeWithAComma",
                                {"DL1ZRV", "49,7", "8", "", ""},
                                "The latitude is a number of degrees from -90 to 90."},
                    RefusedCase{"LongitudeNoNumber",
                                {"DL1ZRV", "49", "east", "", ""},
                                "The longitude is a number of degrees from -180 to 180."},
                    RefusedCase{"HalfAPlace",
                                {"DL1ZRV", "49", "", "", ""},
                                "A place needs both its latitude and its longitude."},
                    RefusedCase{"NoradNotWhole",
                                {"DL1ZRV", "", "", "4.5", ""},
                                "The NORAD number is a whole number from 1 up."},
                    RefusedCase{"UrlWithoutServer",
                                {"DL1ZRV", "", "", "", "db.example"},
                                "The server URL starts with http:// or https:// and names a server."},
                    RefusedCase{"UrlOfAnotherKind",
                                {"DL1ZRV", "", "", "", "ftp://127.0.0.1/"},
                                "The server URL starts with http:// or https:// and names a server."}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
