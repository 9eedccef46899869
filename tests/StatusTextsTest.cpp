/*
 * Checks StatusTexts, which turns a hex status word into one text per status item, and the
 * captions of StatusTable's items. Each StatusCase pairs a word with its eleven expected texts in
 * item order. The parameterized test turns both sides into QStringLists, so a mismatch shows every
 * text at once.
 */
#include "frame/StatusTexts.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct StatusCase {
    const char* name;
    const char16_t* word;
    // Exactly eleven entries, one per item, in the order StatusTable::Items() gives them.
    std::array<const char16_t*, 11> texts;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

const StatusCase kCases[] = {
    {"AllClear",
     u"0000",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"NO ACCESS", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET",
      u"OFF", u"MANUAL", u"0"}},
    {"AllSet",
     u"FFFF",
     {u"ON", u"SRLL", u"NO MONITOR", u"???", u"30 sec", u"COMPLETE", u"COMPLETE", u"COMPLETE", u"ON", u"AUTO",
      u"1"}},
    {"WorkedExample",
     u"F012",
     {u"OFF", u"SRLL", u"TNC MONITOR", u"READ", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET", u"OFF",
      u"AUTO", u"1"}},
    {"Bit15Unread",
     u"8000",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"NO ACCESS", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET",
      u"OFF", u"MANUAL", u"0"}},
    {"Bits14And15Unread",
     u"C000",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"NO ACCESS", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET",
      u"OFF", u"MANUAL", u"0"}},
    {"EmptyWordReadsAsZero",
     u"",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"NO ACCESS", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET",
      u"OFF", u"MANUAL", u"0"}},
    {"MemoryBothBitsFallBack",
     u"0018",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"???", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET", u"OFF",
      u"MANUAL", u"0"}},
    {"MemoryWrite",
     u"0008",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"WRITE", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET", u"OFF",
      u"MANUAL", u"0"}},
    {"MemoryRead",
     u"0010",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"READ", u"2 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET", u"OFF",
      u"MANUAL", u"0"}},
    {"Interval20",
     u"00A0",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"NO ACCESS", u"20 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET",
      u"OFF", u"MANUAL", u"0"}},
    {"Interval10",
     u"0060",
     {u"OFF", u"AX.25", u"TNC MONITOR", u"NO ACCESS", u"10 sec", u"ACQUIRING", u"NOT EXPANDED", u"NOT YET",
      u"OFF", u"MANUAL", u"0"}},
    {"OddBitsOnly",
     u"2AC5",
     {u"ON", u"AX.25", u"NO MONITOR", u"NO ACCESS", u"25 sec", u"ACQUIRING", u"COMPLETE", u"NOT YET", u"ON",
      u"MANUAL", u"1"}},
};

class StatusTextsTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusTextsTest, ElevenTextsInItemOrder) {
    const StatusCase& c = GetParam();
    QStringList expected;
    // The char16_t literals go through fromUtf16 so that both sides compare as QStrings.
    for (const char16_t* text : c.texts) expected << QString::fromUtf16(text);
    const auto texts = StatusTexts(QString::fromUtf16(c.word));
    // Turning the array into a QStringList lets EXPECT_EQ print all eleven texts when one differs.
    EXPECT_EQ(QStringList(texts.begin(), texts.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Words, StatusTextsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StatusTable, NamesAreTheLabelCaptions) {
    QStringList names;
    for (const auto& item : StatusTable::Items()) names << item.name.toString();
    // Captions are kept verbatim, trailing blanks included; MakeStatusLanes drops the blanks of
    // "Protocol   " for its lane name.
    EXPECT_EQ(names, QStringList({"FM Transmitter Power", "Protocol   ", "Operation Mode", "Memory Status",
                                  "Packet Interval", "Sensor Flag", "Antenna Flag", "Paddle Flag",
                                  "Sun Sensor Power Flag", "Sun Sensor Mode", "Sun Sensor Threshold"}));
}

}  // namespace
