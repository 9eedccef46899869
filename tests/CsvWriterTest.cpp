// The batch decoder's CSV rows against the window's reading of the same frame
// line: the status texts and the frame text, for lines that take the prepared
// path and lines that must leave it (characters past ASCII, texts to quote,
// status words that are no four hex digits).
#include "output/CsvWriter.h"
#include "frame/FrameFormat.h"
#include "frame/StatusTexts.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RowCase {
    const char* name;
    const char16_t* line;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

const RowCase kRowCases[] = {
    {"PlainHex", u"ZORV9CC450A3B200001A2C80005E60"},
    {"StatusFromEightThousandIsNegative", u"ZORV9CC450A3B20000F01280005E60"},
    {"StatusAllOnes", u"ZORV9CC450A3B20000FFFF80005E60"},
    {"StatusStopsAtALetterPastF", u"ZORV9CC450A3B200001G2380005E60"},
    {"StatusWithHexPrefix", u"ZORV9CC450A3B200000X1280005E60"},
    {"StatusWithAmpersandPrefix", u"ZORV9CC450A3B20000&H1280005E60"},
    {"CommaIsQuoted", u"ZORV9CC450A3B2,0001A2C80005E60"},
    {"QuoteIsDoubled", u"ZORV9CC450A3B200001A2C80005E6\""},
    {"LatinOneCharacter", u"ZORV9CC450A3B2\u00D80001A2C80005E60"},
    {"UnitFrom0x8000", u"ZORV9CC450A3B200001A2C80005E6\uFF0C"},
    {"UnitPast0xFF", u"ZORV\u01009CC450A3B200001A2C80005E6"},
    {"FirstUnitPastAscii", u"\u0080ORV9CC450A3B200001A2C80005E60"},
};

class CsvWriterRowTest : public testing::TestWithParam<RowCase> {};

// A CSV cell as RFC 4180 writes it.
std::string Cell(const QString& text) {
    std::string utf8 = text.toStdString();
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string quoted = "\"";
    for (const char c : utf8) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

TEST_P(CsvWriterRowTest, EndsWithTheWindowsStatusAndFrameText) {
    const QString line = QString::fromUtf16(GetParam().line);
    ASSERT_EQ(line.size(), FrameFormat::kLength);
    const tBeacon beacon = FrameFormat::Decode(line);
    std::string expected;
    for (const QString& status : StatusTexts(beacon.StatusWord)) expected += "," + Cell(status);
    expected += "," + Cell(beacon.FrameText) + "\n";

    CsvWriter writer;
    std::vector<char> row(CsvWriter::kMaxRow);
    const std::string got(row.data(), writer.AppendRow(row.data(), 7, line));
    ASSERT_GE(got.size(), expected.size()) << got;
    EXPECT_EQ(got.substr(got.size() - expected.size()), expected) << got;
    EXPECT_EQ(got.substr(0, 2), "7,");
}

INSTANTIATE_TEST_SUITE_P(Lines, CsvWriterRowTest, testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
