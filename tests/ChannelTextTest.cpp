#include "frame/ChannelTable.h"
#include "frame/FrameFormat.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

namespace {

struct FrameCase {
    const char* name;
    const char16_t* frameLine;  // empty: a record no load has filled
    char16_t separator;
    std::array<const char16_t*, 11> texts;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

const FrameCase kCases[] = {
    {"WorkedExample",
     u"ZORV123456789ABCDEF0123456789A",
     u'.',
     {u"0.23", u"1.32", u"99.13", u"3.05", u"3.91", u"BCDE", u"F012", u"52", u"86", u"29.42", u"13.46"}},
    {"WorkedExampleComma",
     u"ZORV123456789ABCDEF0123456789A",
     u',',
     {u"0,23", u"1,32", u"99,13", u"3,05", u"3,91", u"BCDE", u"F012", u"52", u"86", u"29,42", u"13,46"}},
    {"AllFields00",
     u"ZORV0000000000BCDEF01200000000",
     u'.',
     {u"0.00", u"0.00", u"345.10", u"0.00", u"0.00", u"BCDE", u"F012", u"0", u"0", u"84.13", u"86.61"}},
    {"AllFieldsFF",
     u"ZORVFFFFFFFFFFBCDEF012FFFFFFFF",
     u'.',
     {u"3.24", u"6.48", u"-384.22", u"6.48", u"6.48", u"BCDE", u"F012", u"255", u"255", u"-32.12",
      u"-34.52"}},
    {"EmptyRecord",
     u"",
     u'.',
     {u"0.00", u"0.00", u"0.00", u"0.00", u"0.00", u"", u"", u"0", u"0", u"0.00", u"0.00"}},
};

class ChannelTextTest : public testing::TestWithParam<FrameCase> {};

TEST_P(ChannelTextTest, ElevenValueTexts) {
    const FrameCase& c = GetParam();
    const QString line = QString::fromUtf16(c.frameLine);
    const tBeacon beacon = line.isEmpty() ? tBeacon{} : FrameFormat::Decode(line);
    QStringList shown;
    QStringList expected;
    for (int i = 0; i < ChannelTable::kCount; ++i) {
        shown << ChannelText(beacon, i, QChar(c.separator));
        expected << QString::fromUtf16(c.texts[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, ChannelTextTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelTable, NamesAndUnitsAreTheLabelCaptions) {
    QStringList names, units;
    for (const auto& channel : ChannelTable::kChannels) {
        names << channel.name.toString();
        units << channel.unit.toString();
    }
    EXPECT_EQ(names, QStringList({"RX S-Meter", "Battery Voltage", "Battery Current", "3.3V Bus Voltage ",
                                  "Solar Cell Voltage", "Uplink Command", "Status", "Sun Sensor Threshold",
                                  "Sun Sensor Status ", "Temp EPS Circuit", "COMM Temp"}));
    EXPECT_EQ(units, QStringList({"V", "V", "mA", "V", "V", " ", " ", " ", " ", "C", "C"}));
}

// A row added to one table and not the other would leave a channel without a
// value, or a field decoded into nothing: each channel must be filled by
// exactly one frame field, and each field after the marker must fill a channel.
TEST(ChannelTable, EachChannelIsFilledByExactlyOneFrameField) {
    const auto fields = FrameFormat::Fields();
    std::vector<int> fieldUses(fields.size(), 0);
    for (const auto& channel : ChannelTable::kChannels) {
        int filledBy = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const bool fills = (channel.number && fields[f].number == channel.number) ||
                               (channel.text && fields[f].text == channel.text);
            if (fills) {
                ++filledBy;
                ++fieldUses[f];
            }
        }
        EXPECT_EQ(filledBy, 1) << channel.csvColumn;
        // Text channels plot a reading of their text; number channels their number.
        EXPECT_EQ(channel.plot == ChannelTable::Plot::DecimalReading, channel.text != nullptr)
            << channel.csvColumn;
    }
    for (std::size_t f = 1; f < fields.size(); ++f) EXPECT_EQ(fieldUses[f], 1) << "field " << f;
}

TEST(ChannelTable, IndexOutsideTableGivesEmptyText) {
    const tBeacon beacon = FrameFormat::Decode(u"ZORV123456789ABCDEF0123456789A");
    EXPECT_EQ(ChannelText(beacon, -1, u'.'), QString());
    EXPECT_EQ(ChannelText(beacon, 11, u'.'), QString());
}

}  // namespace
