/*
 * Checks the info report text and how it is written: PadRight fills a text with blanks to a width
 * and never cuts it, ComposeReportRow lays one ReportRow out as two name-and-value columns split
 * by a bar, and ComposeReport puts a title and a dashed rule above the rows. InfoFile::WriteReport
 * then writes that text in Windows-1252 with CR LF endings, replacing whatever the file held. It
 * returns an empty string on success or a reason on failure.
 */
#include "output/InfoReport.h"
#include "output/InfoFile.h"
#include "output/PadRight.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct PadCase {
    const char* name;
    const char16_t* text;
    int width;
    const char16_t* padded;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

// "Sun Sensor Power Flag" has 21 characters, so width 22 adds one blank; the 34-character battery
// line at width 33 and the negative width both come back unchanged.
const PadCase kPadCases[] = {
    {"OneShort", u"Sun Sensor Power Flag", 22, u"Sun Sensor Power Flag "},
    {"TrailingBlanksCount", u"Protocol   ", 22, u"Protocol              "},
    {"EmptyToBlanks", u"", 22, u"                      "},
    {"ExactWidthUnchanged", u"abc", 3, u"abc"},
    {"LongerNeverCut", u"Battery Current       : -384.22 mA", 33, u"Battery Current       : -384.22 mA"},
    {"NegativeWidth", u"x", -5, u"x"},
};

class PadRightTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadRightTest, FillsNeverCuts) {
    const PadCase& c = GetParam();
    EXPECT_EQ(PadRight(QString::fromUtf16(c.text), c.width), QString::fromUtf16(c.padded));
}

INSTANTIATE_TEST_SUITE_P(Texts, PadRightTest, testing::ValuesIn(kPadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases fill a ReportRow as left name, value, unit, right name and right value.
struct RowCase {
    const char* name;
    ReportRow row;
    const char* line;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// Each name is padded to 22 before its colon; value and unit, joined by a blank, fill ten columns
// before the bar, so "0.23 V" gets four blanks while "-384.22 mA", ten long already, pushes the
// bar one column right.
const RowCase kRowCases[] = {
    {"ShortValue",
     {"RX S-Meter", "0.23", "V", "FM Transmitter Power", "OFF"},
     "RX S-Meter            : 0.23 V    |  FM Transmitter Power  : OFF"},
    {"BlankUnit",
     {"Uplink Command", "BCDE", " ", "Sensor Flag", "ACQUIRING"},
     "Uplink Command        : BCDE      |  Sensor Flag           : ACQUIRING"},
    {"LongValuePushesBar",
     {"Battery Current", "-384.22", "mA", "Operation Mode", "NO MONITOR"},
     "Battery Current       : -384.22 mA |  Operation Mode        : NO MONITOR"},
    {"EmptyValue",
     {"Status", "", " ", "Antenna Flag", "NOT EXPANDED"},
     "Status                :           |  Antenna Flag          : NOT EXPANDED"},
    {"NameWithTrailingBlanks",
     {"Battery Voltage", "1,32", "V", "Protocol   ", "SRLL"},
     "Battery Voltage       : 1,32 V    |  Protocol              : SRLL"},
};

class ReportRowTest : public testing::TestWithParam<RowCase> {};

TEST_P(ReportRowTest, Columns) {
    EXPECT_EQ(ComposeReportRow(GetParam().row), QString::fromLatin1(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportRowTest, testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InfoReport, WritesThirteenLinesInWindows1252ReplacingTheFile) {
    std::array<ReportRow, kReportRows> rows;
    // Row 0's name holds two characters Windows-1252 has, which become single bytes, and one it
    // lacks, which is written as "?".
    for (auto& row : rows) row = {"Status", "F012", " ", "Sun Sensor Mode", "AUTO"};
    rows[0] = {u"Temp \u00B0C \u20AC \u4E2D"_qs, "1", "C", "Paddle Flag", "NOT YET"};
    const QString report = ComposeReport("ZORV 12", rows);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("pass1.info");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A longer file written first shows the report replaces it: any leftover of these 5000
        // bytes would break the exact compare below.
        old.write(QByteArray(5000, 'x'));
    }
    ASSERT_EQ(InfoFile::WriteReport(path, report), QString());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray other = "Status                : F012      |  Sun Sensor Mode       : AUTO\r\n";
    const QByteArray expected = "ZORV 12\r\n" + QByteArray(75, '-') + "\r\n" +
                                "Temp \xB0"
                                "C \x80 ?           : 1 C       |  Paddle Flag           : NOT YET\r\n" +
                                other.repeated(10);
    EXPECT_EQ(file.readAll().toStdString(), expected.toStdString());
}

// A path inside a missing folder gives a non-empty reason, and the folder is not made, so no file
// appears.
TEST(InfoReport, UnwritablePathGivesReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("no-such-folder/zorv1_cw.info");
    EXPECT_FALSE(InfoFile::WriteReport(path, "x\r\n").isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
