// Which fields of a frame are in doubt, from the confidence of its
// characters, and how the outputs and the window name them.
#include "frame/DoubtfulFields.h"
#include "frame/ChannelTable.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// One case of the parameterized test: which characters get the low confidence, that confidence,
// and the expected list of field numbers as text.
struct MaskCase {
    const char* name;
    // 0-based characters of the frame line below the line of doubt.
    std::vector<int> doubted;
    // This is the confidence given to each doubted character, while the rest get 0.95. Per the
    // cases, 0.39 counts as doubt and 0.4 does not.
    float low;
    const char* text;
};

class DoubtfulFieldsTest : public testing::TestWithParam<MaskCase> {};

// For example, character 17 (0-based) is 18 when 1-based, which lies inside 15-18, the sixth
// field, so the text is "6". Characters 0 and 3 lie before field 1 and name nothing.
TEST_P(DoubtfulFieldsTest, NamesTheFieldsOfTheCharactersInDoubt) {
    // A frame line is 30 characters long; per the length test below, confidence of any other
    // length doubts nothing.
    std::vector<float> confidence(30, 0.95f);
    for (const int i : GetParam().doubted) confidence[static_cast<std::size_t>(i)] = GetParam().low;
    const unsigned mask = DoubtfulFields::Mask(confidence);
    EXPECT_EQ(DoubtfulFields::Text(mask), QString::fromLatin1(GetParam().text));
    // WriteText returns how many characters it wrote, and only that many are read back. The buffer
    // must hold the longest list, all eleven fields.
    char written[DoubtfulFields::kMaxText];
    EXPECT_EQ(std::string(written, DoubtfulFields::WriteText(mask, written)), GetParam().text);
}

// The fields stand at 5-6, 7-8, 9-10, 11-12, 13-14, 15-18, 19-22, 23-24,
// 25-26, 27-28 and 29-30 (1-based).
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubtfulFieldsTest,
    testing::Values(MaskCase{"AllSure", {}, 0.1f, ""}, MaskCase{"MarkerOnly", {0, 3}, 0.1f, ""},
                    MaskCase{"FirstField", {4}, 0.1f, "1"}, MaskCase{"UplinkLastDigit", {17}, 0.1f, "6"},
                    MaskCase{"StatusFirstDigit", {18}, 0.1f, "7"}, MaskCase{"LastField", {29}, 0.1f, "11"},
                    MaskCase{"TwoFields", {10, 21}, 0.1f, "4 7"},
                    MaskCase{"TwoDigitsOneField", {14, 15}, 0.1f, "6"},
                    MaskCase{"JustBelowTheLine", {8}, 0.39f, "3"}, MaskCase{"OnTheLine", {8}, 0.4f, ""},
                    MaskCase{"EveryCharacter",
                             {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                              15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
                             0.0f,
                             "1 2 3 4 5 6 7 8 9 10 11"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoubtfulFieldsLengthTest, ConfidenceOfAnotherLengthDoubtsNothing) {
    EXPECT_EQ(DoubtfulFields::Mask({}), 0u);
    EXPECT_EQ(DoubtfulFields::Mask(std::vector<float>(29, 0.0f)), 0u);
    EXPECT_EQ(DoubtfulFields::Mask(std::vector<float>(31, 0.0f)), 0u);
}

// Bit k of the mask stands for field k.
TEST(DoubtfulFieldsChannelTest, ChannelsAndStatusFollowTheirFields) {
    // Field 7, the status word, and field 2, the battery voltage.
    const unsigned mask = (1u << 7) | (1u << 2);
    std::vector<int> doubtedChannels;
    for (int k = 0; k < ChannelTable::kCount; ++k)
        if (DoubtfulFields::OfChannel(mask, k)) doubtedChannels.push_back(k);
    // Between them, the two fields make channels 1 and 6 doubtful, and no other.
    EXPECT_EQ(doubtedChannels, (std::vector<int>{1, 6}));
    EXPECT_TRUE(DoubtfulFields::OfStatus(mask));
    // With only bit 6 set, the status word is not in doubt.
    EXPECT_FALSE(DoubtfulFields::OfStatus(1u << 6));
    // A channel number outside 0 to kCount - 1 is never reported as doubtful.
    EXPECT_FALSE(DoubtfulFields::OfChannel(mask, -1));
    EXPECT_FALSE(DoubtfulFields::OfChannel(mask, ChannelTable::kCount));
}

}  // namespace
