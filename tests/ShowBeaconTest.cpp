/*
 * Drives ShowBeacon against a Module1 store filled by LoadPastedText in a fresh working folder,
 * and checks what lands in Form1's boxes or in a KeptDisplay and, byte for byte, in the info file
 * named by store.InfoPath. The cases cover a worked frame, a decimal comma, all-FF and all-00
 * frames, slots that hold no frame, repeated showings, doubt marks set through
 * store.SetConfidence, and info paths that cannot be written. Each test loads before it shows. The
 * separator given to the display decides the one used in values, both on screen and in the file.
 */
#include "window/mainwindow/ShowBeacon.h"
#include "frame/Module1.h"
#include "pipeline/LoadPastedText.h"
#include "tests/support/ControlTexts.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FileBytes.h"
#include "tests/support/KeptDisplay.h"
#include "tests/support/TempWorkingDir.h"
#include "window/chart/DoubtLook.h"
#include "window/mainwindow/Form1.h"

#include <gtest/gtest.h>

#include <QImage>

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Turns the eleven expected box texts into a list in box order, so it can be compared with Texts()
// of a row of boxes.
QStringList FromUtf16(const std::array<const char16_t*, 11>& texts) {
    QStringList list;
    for (const char16_t* text : texts) list << QString::fromUtf16(text);
    return list;
}

// Ends every line, the last one included, with CR LF, which is how the info file is expected to be
// laid out.
QByteArray Lines(std::initializer_list<const char*> lines) {
    QByteArray bytes;
    for (const char* line : lines) bytes += QByteArray(line) + "\r\n";
    return bytes;
}

// The rule line that the info file puts between the frame text and the rows.
const char* const kRule = "---------------------------------------------------------------------------";

// Runs in a fresh folder, where the pasted-text load puts zorv1_cw.info.
class ShowBeaconTest : public testing::Test {
protected:
    // A temporary working folder that is not valid stops the test before anything is loaded or
    // written.
    void SetUp() override { ASSERT_TRUE(dir.IsValid()); }

    void Load(const QString& text) { ASSERT_TRUE(LoadPastedText(store, text).ok()); }

    // Reads whatever path store.InfoPath holds at call time, so once a test points InfoPath
    // elsewhere, this reads that file instead.
    QByteArray InfoFile() const { return FileBytes(store.InfoPath); }

    TempWorkingDir dir;
    Module1 store;
};

// The line of noise is passed over and the lowercase, spaced frame becomes slot 1. The frame text
// comes back in capitals with its fields spaced, and an empty string from ShowBeacon means the
// info file was written.
TEST_F(ShowBeaconTest, WorkedExampleOnScreenAndInInfoFile) {
    Form1 form(store, u'.');
    Load("noise\r\nzorv 12 34 56 78 9a bcde f012 34 56 78 9a\r\n");
    EXPECT_EQ(ShowBeacon(form, store, 1), QString());

    EXPECT_EQ(Texts(form.Text1), QStringList({"0.23", "1.32", "99.13", "3.05", "3.91", "BCDE", "F012", "52",
                                              "86", "29.42", "13.46"}));
    EXPECT_EQ(form.Text6->text(), "ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A");
    EXPECT_EQ(Texts(form.Text3), QStringList({"OFF", "SRLL", "TNC MONITOR", "READ", "2 sec", "ACQUIRING",
                                              "NOT EXPANDED", "NOT YET", "OFF", "AUTO", "1"}));
    // The pasted-text load sets a relative path, so the file lands in the fixture's working
    // folder.
    EXPECT_EQ(store.InfoPath, "zorv1_cw.info");
    EXPECT_EQ(InfoFile().toStdString(),
              Lines({
                        "ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A",
                        kRule,
                        "RX S-Meter            : 0.23 V    |  FM Transmitter Power  : OFF",
                        "Battery Voltage       : 1.32 V    |  Protocol              : SRLL",
                        "Battery Current       : 99.13 mA  |  Operation Mode        : TNC MONITOR",
                        "3.3V Bus Voltage      : 3.05 V    |  Memory Status         : READ",
                        "Solar Cell Voltage    : 3.91 V    |  Packet Interval       : 2 sec",
                        "Uplink Command        : BCDE      |  Sensor Flag           : ACQUIRING",
                        "Status                : F012      |  Antenna Flag          : NOT EXPANDED",
                        "Sun Sensor Threshold  : 52        |  Paddle Flag           : NOT YET",
                        "Sun Sensor Status     : 86        |  Sun Sensor Power Flag : OFF",
                        "Temp EPS Circuit      : 29.42 C   |  Sun Sensor Mode       : AUTO",
                        "COMM Temp             : 13.46 C   |  Sun Sensor Threshold  : 1",
                    })
                  .toStdString());
}

// Only the values take the comma. The label "3.3V Bus Voltage", the hexadecimal words and the
// whole numbers keep their form, and the column widths stay as they are with a point.
TEST_F(ShowBeaconTest, DecimalCommaOnScreenAndInInfoFile) {
    Form1 form(store, u',');
    Load("ZORV123456789ABCDEF0123456789A");
    ShowBeacon(form, store, 1);

    EXPECT_EQ(Texts(form.Text1), QStringList({"0,23", "1,32", "99,13", "3,05", "3,91", "BCDE", "F012", "52",
                                              "86", "29,42", "13,46"}));
    EXPECT_EQ(InfoFile().toStdString(),
              Lines({
                        "ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A",
                        kRule,
                        "RX S-Meter            : 0,23 V    |  FM Transmitter Power  : OFF",
                        "Battery Voltage       : 1,32 V    |  Protocol              : SRLL",
                        "Battery Current       : 99,13 mA  |  Operation Mode        : TNC MONITOR",
                        "3.3V Bus Voltage      : 3,05 V    |  Memory Status         : READ",
                        "Solar Cell Voltage    : 3,91 V    |  Packet Interval       : 2 sec",
                        "Uplink Command        : BCDE      |  Sensor Flag           : ACQUIRING",
                        "Status                : F012      |  Antenna Flag          : NOT EXPANDED",
                        "Sun Sensor Threshold  : 52        |  Paddle Flag           : NOT YET",
                        "Sun Sensor Status     : 86        |  Sun Sensor Power Flag : OFF",
                        "Temp EPS Circuit      : 29,42 C   |  Sun Sensor Mode       : AUTO",
                        "COMM Temp             : 13,46 C   |  Sun Sensor Threshold  : 1",
                    })
                  .toStdString());
}

TEST_F(ShowBeaconTest, AllFieldsFFPushTheBatteryCurrentBarOneColumn) {
    Form1 form(store, u'.');
    Load("ZORVFFFFFFFFFFFFFFFFFFFFFFFFFF");
    ShowBeacon(form, store, 1);

    EXPECT_EQ(Texts(form.Text1), QStringList({"3.24", "6.48", "-384.22", "6.48", "6.48", "FFFF", "FFFF",
                                              "255", "255", "-32.12", "-34.52"}));
    EXPECT_EQ(InfoFile().toStdString(),
              Lines({
                        "ZORV FF FF FF FF FF FFFF FFFF FF FF FF FF",
                        kRule,
                        "RX S-Meter            : 3.24 V    |  FM Transmitter Power  : ON",
                        "Battery Voltage       : 6.48 V    |  Protocol              : SRLL",
                        "Battery Current       : -384.22 mA |  Operation Mode        : NO MONITOR",
                        "3.3V Bus Voltage      : 6.48 V    |  Memory Status         : ???",
                        "Solar Cell Voltage    : 6.48 V    |  Packet Interval       : 30 sec",
                        "Uplink Command        : FFFF      |  Sensor Flag           : COMPLETE",
                        "Status                : FFFF      |  Antenna Flag          : COMPLETE",
                        "Sun Sensor Threshold  : 255       |  Paddle Flag           : COMPLETE",
                        "Sun Sensor Status     : 255       |  Sun Sensor Power Flag : ON",
                        "Temp EPS Circuit      : -32.12 C  |  Sun Sensor Mode       : AUTO",
                        "COMM Temp             : -34.52 C  |  Sun Sensor Threshold  : 1",
                    })
                  .toStdString());
}

// Zero fields do not all read as zero: Battery Current and both temperatures come out as 345.10,
// 84.13 and 86.61, unlike the empty record below.
TEST_F(ShowBeaconTest, AllFields00) {
    Form1 form(store, u'.');
    Load("ZORV00000000000000000000000000");
    ShowBeacon(form, store, 1);
    EXPECT_EQ(Texts(form.Text1), QStringList({"0.00", "0.00", "345.10", "0.00", "0.00", "0000", "0000", "0",
                                              "0", "84.13", "86.61"}));
    EXPECT_EQ(Texts(form.Text3), QStringList({"OFF", "AX.25", "TNC MONITOR", "NO ACCESS", "2 sec",
                                              "ACQUIRING", "NOT EXPANDED", "NOT YET", "OFF", "MANUAL", "0"}));
}

// What a slot without a frame shows: zero values and blank hexadecimal words. This is not the
// decoding of an all-zero frame, whose rows 3, 6, 7, 10 and 11 differ from these.
const std::array<const char16_t*, 11> kEmptyValues{u"0.00", u"0.00", u"0.00", u"0.00", u"0.00", u"",
                                                   u"",     u"0",    u"0",    u"0.00", u"0.00"};
// The status texts of an empty slot, the same ones an all-zero status word gives in AllFields00.
const std::array<const char16_t*, 11> kWordZeroTexts{
    u"OFF",          u"AX.25",   u"TNC MONITOR", u"NO ACCESS", u"2 sec", u"ACQUIRING",
    u"NOT EXPANDED", u"NOT YET", u"OFF",         u"MANUAL",    u"0"};

// Slot 2 while only slot 1 was loaded: the empty record is shown and still written, with an empty
// first line and blank Uplink Command and Status rows.
TEST_F(ShowBeaconTest, SlotNoLoadHasFilledGivesFullRows) {
    Form1 form(store, u'.');
    Load("ZORV123456789ABCDEF0123456789A");
    ShowBeacon(form, store, 2);

    EXPECT_EQ(Texts(form.Text1), FromUtf16(kEmptyValues));
    EXPECT_EQ(form.Text6->text(), "");
    EXPECT_EQ(Texts(form.Text3), FromUtf16(kWordZeroTexts));
    EXPECT_EQ(InfoFile().toStdString(),
              Lines({
                        "",
                        kRule,
                        "RX S-Meter            : 0.00 V    |  FM Transmitter Power  : OFF",
                        "Battery Voltage       : 0.00 V    |  Protocol              : AX.25",
                        "Battery Current       : 0.00 mA   |  Operation Mode        : TNC MONITOR",
                        "3.3V Bus Voltage      : 0.00 V    |  Memory Status         : NO ACCESS",
                        "Solar Cell Voltage    : 0.00 V    |  Packet Interval       : 2 sec",
                        "Uplink Command        :           |  Sensor Flag           : ACQUIRING",
                        "Status                :           |  Antenna Flag          : NOT EXPANDED",
                        "Sun Sensor Threshold  : 0         |  Paddle Flag           : NOT YET",
                        "Sun Sensor Status     : 0         |  Sun Sensor Power Flag : OFF",
                        "Temp EPS Circuit      : 0.00 C    |  Sun Sensor Mode       : MANUAL",
                        "COMM Temp             : 0.00 C    |  Sun Sensor Threshold  : 0",
                    })
                  .toStdString());
}

class OutsideSlotTest : public ShowBeaconTest, public testing::WithParamInterface<int> {};

// Slots below 1, or past the loaded ones up to the ends of std::int16_t, show the empty record and
// still report a good write.
TEST_P(OutsideSlotTest, ShowsAnEmptyRecord) {
    Form1 form(store, u'.');
    Load("ZORV123456789ABCDEF0123456789A");
    EXPECT_EQ(ShowBeacon(form, store, static_cast<std::int16_t>(GetParam())), QString());
    EXPECT_EQ(Texts(form.Text1), FromUtf16(kEmptyValues));
    EXPECT_EQ(form.Text6->text(), "");
    EXPECT_EQ(Texts(form.Text3), FromUtf16(kWordZeroTexts));
}

// Test names may not hold '-', so negative slots are named with "Minus". The parameter is an int,
// so std::abs(-32768) gives 32768.
INSTANTIATE_TEST_SUITE_P(Slots, OutsideSlotTest, testing::Values(0, -1, 201, 32767, -32768),
                         [](const auto& info) {
                             return (info.param < 0 ? "Minus" : "") + std::to_string(std::abs(info.param));
                         });

// Showing slot 1 in between must leave nothing behind: the second showing of slot 2 writes the
// same bytes as the first, and its third row is the all-FF battery current.
TEST_F(ShowBeaconTest, SameSlotTwiceGivesTheSameFile) {
    Form1 form(store, u'.');
    Load("ZORV123456789ABCDEF0123456789A\r\nZORVFFFFFFFFFFFFFFFFFFFFFFFFFF");
    ShowBeacon(form, store, 2);
    const QByteArray first = InfoFile();
    ShowBeacon(form, store, 1);
    ShowBeacon(form, store, 2);
    EXPECT_EQ(InfoFile(), first);
    EXPECT_EQ(Texts(form.Text1)[2], "-384.22");
}

// ShowBeacon needs a frame display, not the window: a display of its own gets
// the frame's view and the write's result, and the info file holds the very
// bytes the window's showing of the same frame writes.
TEST_F(ShowBeaconTest, AnyDisplayGetsTheViewOfTheInfoFile) {
    // KeptDisplay keeps each thing ShowBeacon hands it. One call leaves one view and the path and
    // reason of the write, the reason empty on success, and it leaves no captions or rows.
    Load("ZORV123456789ABCDEF0123456789A");
    KeptDisplay display(u',');
    EXPECT_EQ(ShowBeacon(display, store, 1), QString());
    ASSERT_EQ(display.views.size(), 1u);
    const FrameView& view = display.views[0];
    EXPECT_EQ(
        QStringList(view.values.begin(), view.values.end()),
        QStringList({"0,23", "1,32", "99,13", "3,05", "3,91", "BCDE", "F012", "52", "86", "29,42", "13,46"}));
    EXPECT_EQ(view.frameText, "ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A");
    EXPECT_EQ(QStringList(view.statusTexts.begin(), view.statusTexts.end()),
              QStringList({"OFF", "SRLL", "TNC MONITOR", "READ", "2 sec", "ACQUIRING", "NOT EXPANDED",
                           "NOT YET", "OFF", "AUTO", "1"}));
    EXPECT_EQ(display.reportResults, QStringList({"zorv1_cw.info", ""}));
    EXPECT_TRUE(display.captions.isEmpty());
    EXPECT_TRUE(display.rows.empty());

    // The window showing the same frame with the same separator must write the very bytes that the
    // display's showing wrote.
    const QByteArray fromDisplay = InfoFile();
    Form1 form(store, u',');
    ShowBeacon(form, store, 1);
    EXPECT_EQ(InfoFile(), fromDisplay);
}

// How far `colour` lies from the doubt colour, each of red, green and blue
// counted.
int FromDoubt(const QColor& colour) {
    // Sums the absolute red, green and blue differences, so 0 means exactly the doubt colour. For
    // example, a colour off by 10 in each channel gives 30.
    const QColor doubt = QColor::fromRgb(DoubtLook::kColour);
    return std::abs(colour.red() - doubt.red()) + std::abs(colour.green() - doubt.green()) +
           std::abs(colour.blue() - doubt.blue());
}

// Whether the box, as drawn, shows text in (nearly) the doubt colour.
bool DrawnInDoubt(QLineEdit* box) {
    // Checks the painted pixels rather than the palette, so the box must be on screen. A distance
    // of at most 24 lets smoothed text edges near the colour count, and one such pixel is enough.
    const QImage image = box->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (FromDoubt(image.pixelColor(x, y)) <= 24) return true;
    return false;
}

// A frame read from audio in doubt about field 3 (the battery current) and
// field 7 (the status word): those values, and every status read from the
// word, are drawn in the doubt colour with a tooltip that says why; the frame
// text's tooltip names the fields. A frame read sure takes every mark off, and
// the info file is the frame's report whatever the doubt.
TEST_F(ShowBeaconTest, FieldsInDoubtAreMarked) {
    // Shows slot 1 before any doubt is set, to keep the sure report for comparison.
    Form1 form(store, u'.');
    Load("ZORV123456789ABCDEF0123456789A\r\nZORVFFFFFFFFFFFFFFFFFFFFFFFFFF");
    ShowBeacon(form, store, 1);
    const QByteArray sureReport = InfoFile();
    // Field numbers count from 1, so doubting fields 3 and 7 marks rows k == 2 and k == 6 below.
    // Slot 2 doubts no field, which shows as sure.
    store.SetConfidence(1, DoubtConfidence::Doubting({3, 7}));
    store.SetConfidence(2, DoubtConfidence::Doubting({}));
    form.show();
    // DrawnInDoubt grabs what is painted, so the window must be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    ShowBeacon(form, store, 1);
    for (int k = 0; k < Form1::kRows; ++k) {
        SCOPED_TRACE(k);
        const bool doubted = k == 2 || k == 6;
        EXPECT_EQ(FromDoubt(form.Text1[k]->palette().color(QPalette::Text)) == 0, doubted);
        EXPECT_EQ(DrawnInDoubt(form.Text1[k]), doubted);
        EXPECT_EQ(form.Text1[k]->toolTip(), doubted ? DoubtLook::kValueNote.toString() : QString());
        // Every status text is marked, since each one is read from the doubted status word.
        EXPECT_TRUE(DrawnInDoubt(form.Text3[k]));
        EXPECT_TRUE(form.Text3[k]->toolTip().startsWith(QStringLiteral("In doubt: ")));
    }
    EXPECT_EQ(form.Text6->toolTip(), "Fields in doubt: 3 7");
    // Doubt changes only the screen: the info file stays the sure report.
    EXPECT_EQ(InfoFile(), sureReport);

    ShowBeacon(form, store, 2);
    for (int k = 0; k < Form1::kRows; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(DrawnInDoubt(form.Text1[k]));
        EXPECT_EQ(form.Text1[k]->toolTip(), QString());
        EXPECT_FALSE(DrawnInDoubt(form.Text3[k]));
        EXPECT_EQ(form.Text3[k]->toolTip(), QString());
    }
    EXPECT_EQ(form.Text6->toolTip(), QString());

    // Any display is told the fields; outside the store, none.
    KeptDisplay display(u'.');
    for (const std::int16_t slot : {1, 2, 0}) ShowBeacon(display, store, slot);
    // Doubts reach a display as a mask with bit n set for field n. Fields 3 and 7 give 8 + 128 =
    // 136, while slot 2 and slot 0, which lies outside the store, give 0.
    EXPECT_EQ(display.doubts, (std::vector<unsigned>{(1u << 3) | (1u << 7), 0u, 0u}));
}

struct FailureCase {
    const char* name;
    const char* infoPath;  // inside the test folder, which also holds a file "plain"
    int error;             // errno of the reason, which the note shows in the user's language
    // Whether an info file stands at the path already, write-protected (0444):
    // it must keep its bytes and its mode.
    bool protectedFile = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase kFailures[] = {
    {"MissingFolder", "no-such-folder/zorv1_cw.info", ENOENT},
    {"BelowARegularFile", "plain/zorv1_cw.info", ENOTDIR},
    {"WriteProtectedFile", "protected.info", EACCES, true},
};

class ReportFailureTest : public ShowBeaconTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(ReportFailureTest, DisplayCompleteNoteUntilNextGoodWrite) {
    Form1 form(store, u'.');
    {
        QFile plain(dir.FilePath("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    Load("ZORV123456789ABCDEF0123456789A");
    const QString badPath = dir.FilePath(GetParam().infoPath);
    // Bytes for the protected file, which must come through the failed write unchanged.
    const QByteArray earlier = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n";
    if (GetParam().protectedFile) {
        QFile file(badPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
        file.close();
        // Read-only for everyone, mode 0444, which is checked again after the write.
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    store.InfoPath = badPath;
    // Kept to show that the note takes no room from the chart.
    const QRect chartBefore = form.MSChart1->geometry();

    // The strerror text, which is both what ShowBeacon returns and what the note shows.
    const QString reason = QString::fromLocal8Bit(std::strerror(GetParam().error));
    EXPECT_EQ(ShowBeacon(form, store, 1), reason);
    // A failed write still leaves the frame on screen, down to the last row.
    EXPECT_EQ(Texts(form.Text1)[10], "13.46");
    EXPECT_EQ(Texts(form.Text3)[10], "1");
    EXPECT_FALSE(form.ReportNote->isHidden());
    EXPECT_TRUE(form.ReportNote->text().contains(badPath)) << form.ReportNote->text().toStdString();
    EXPECT_TRUE(form.ReportNote->text().contains(reason));
    EXPECT_EQ(form.MSChart1->geometry(), chartBefore);
    // The note has to sit inside Frame1.
    EXPECT_TRUE(form.Frame1->geometry().contains(form.ReportNote->geometry()));
    if (GetParam().protectedFile) {
        EXPECT_EQ(InfoFile(), earlier);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(badPath).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
    } else {
        // A path that cannot be written is left with no file at all, partial or empty.
        EXPECT_FALSE(QFile::exists(badPath));
    }

    // The next good write hides the note again, and the new file starts with the frame line.
    store.InfoPath = dir.FilePath("good.info");
    EXPECT_EQ(ShowBeacon(form, store, 1), QString());
    EXPECT_TRUE(form.ReportNote->isHidden());
    EXPECT_TRUE(InfoFile().startsWith("ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Paths, ReportFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
