// FrameMerge: copies of one transmission become one reading, field by field
// by the majority, a tie by confidence and then by the earliest copy; copies
// too far apart in time or in text, frames without a time and two frames of
// one receiver stay apart.
#include "pipeline/FrameMerge.h"
#include "tests/support/FrameLines.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Fixed UTC origin; every Copy and Reading second is an offset from it.
const QDateTime kStart = QDateTime(QDate(2026, 12, 12), QTime(22, 41, 7), QTimeZone::utc());

// The true frame: s_meter 05, battery 80, current 05, bus A0, solar B0,
// uplink 1234, status F012, sun 80 40, temperatures 60 5A.
const QString kTrue = FrameLines::Frame(5);

// kTrue with `value` at its 1-based position `first`.
QString Bad(int first, const char* value) { return QString(kTrue).replace(first - 1, qstrlen(value), value); }

// A confidence of `all` for each character but those of the field at
// `first` of `width` characters, which have `field`.
std::vector<float> Sure(float all, int first, int width, float field) {
    // Positions are 1-based like Bad, so Sure(0.9f, 7, 2, 0.3f) sets indices 6 and 7, the battery
    // voltage field.
    std::vector<float> confidence(30, all);
    for (int i = first - 1; i < first - 1 + width; ++i) confidence[static_cast<std::size_t>(i)] = field;
    return confidence;
}

struct Copy {
    QString text;
    std::optional<int> second;  // after kStart; none: the frame has no time
    const char* station;
    const char* source;
    // Empty means the copy brings no per-character confidence.
    std::vector<float> confidence = {};
};

// What the sink saw of one merged reading. copies is how many frames were joined, and disputed
// lists the space-separated names of fields the copies disagreed on. station and source list the
// members joined by '+'. line and second belong to the copy earliest in time.
struct Reading {
    QString text;
    int copies;
    QString disputed;
    QString station;
    QString source;
    qint64 line;
    std::optional<int> second;
    bool operator==(const Reading&) const = default;
    friend void PrintTo(const Reading& r, std::ostream* os) {
        *os << r.text.toStdString() << " copies=" << r.copies << " disputed=\"" << r.disputed.toStdString()
            << "\" " << r.station.toStdString() << " " << r.source.toStdString() << " line " << r.line
            << " at " << (r.second ? std::to_string(*r.second) : "-");
    }
};

class Collect : public FrameSink {
public:
    void Frame(const FrameRecord& frame) override {
        // Output numbers are kept so the test can check that records come out numbered 1, 2, ...
        // in emission order.
        numbers.push_back(frame.origin.number);
        confidence.emplace_back(frame.confidence.begin(), frame.confidence.end());
        std::optional<int> second;
        // An invalid time maps to nullopt, mirroring a Copy without a second.
        if (frame.origin.time.isValid()) second = static_cast<int>(kStart.secsTo(frame.origin.time));
        readings.push_back({frame.text.toString(), frame.copies, frame.disputedFields.toString(),
                            frame.station.toString(), frame.source.toString(), frame.origin.line, second});
    }
    std::vector<Reading> readings;
    std::vector<qint64> numbers;
    std::vector<std::vector<float>> confidence;
};

// Hands `copies` to a merge into `into`, the n-th on line n, and finishes it.
void Merge(const std::vector<Copy>& copies, Collect& into) {
    FrameMerge merge(into);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Copy& copy = copies[i];
        FrameOrigin origin;
        // Number and line both follow input order from 1, so a reading's line shows which copy
        // gave it its place and time.
        origin.number = static_cast<qint64>(i + 1);
        origin.line = static_cast<qint64>(i + 1);
        if (copy.second) origin.time = kStart.addSecs(*copy.second);
        const QString station = QString::fromUtf8(copy.station);
        const QString source = QString::fromUtf8(copy.source);
        // FrameRecord takes source before station, the reverse of Copy's field order.
        merge.Frame({copy.text, origin, copy.confidence, source, station});
    }
    // Finish emits the groups still open; the GroupGoesOn test shows the last group waits for it.
    merge.Finish();
}

struct MergeCase {
    const char* name;
    std::vector<Copy> copies;
    std::vector<Reading> readings;
};

class FrameMergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(FrameMergeTest, GivesOneReadingPerTransmission) {
    Collect seen;
    Merge(GetParam().copies, seen);
    EXPECT_EQ(seen.readings, GetParam().readings);
    std::vector<qint64> numbers;
    for (std::size_t i = 0; i < seen.readings.size(); ++i) numbers.push_back(static_cast<qint64>(i + 1));
    EXPECT_EQ(seen.numbers, numbers);
}

// Bad(5) changes s_meter from 05 to 06, index 8 changes battery_ma from 05 to 06, and at index 22
// four characters cover sun_threshold and sun_status while two cover only sun_threshold.
const QString kFourBad = Bad(5, "06").replace(8, 2, "06").replace(22, 4, "8141");  // 4 fields
const QString kThreeBad = Bad(5, "06").replace(8, 2, "06").replace(22, 2, "81");   // 3 fields

// Each field goes to the value most copies hold. On a tie, the copy with higher confidence in that
// field wins, with a copy without confidence counting as 0.5, and then the copy earliest in time
// wins. Copies join only within 5 seconds of the group's first copy and with at most three
// differing fields. Frames without a time, and a second frame from the same station and source,
// start their own reading. Stations and sources are listed in time order, each once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameMergeTest,
    testing::Values(MergeCase{"ThreeCopiesWithSingleErrorsGiveTheTrueFrame",
                              {{Bad(7, "81"), 0, "DL1AAA", "a.txt"},
                               {Bad(19, "F013"), 1, "OK2BBB", "b.wav"},
                               {Bad(29, "5B"), 2, "G4CCC", "listen"}},
                              {{kTrue, 3, "battery_v status_word temp_comm_c", "DL1AAA+OK2BBB+G4CCC",
                                "a.txt+b.wav+listen", 1, 0}}},
                    MergeCase{"TieGoesToTheSurerCopy",
                              {{Bad(7, "81"), 0, "A", "a", Sure(0.9f, 7, 2, 0.3f)},
                               {kTrue, 1, "B", "b", Sure(0.9f, 7, 2, 0.6f)}},
                              {{kTrue, 2, "battery_v", "A+B", "a+b", 1, 0}}},
                    MergeCase{"TieGoesToTheSurerCopyEvenWhenWrong",
                              {{Bad(7, "81"), 0, "A", "a", Sure(0.1f, 7, 2, 0.8f)},
                               {kTrue, 1, "B", "b", Sure(0.9f, 7, 2, 0.6f)}},
                              {{Bad(7, "81"), 2, "battery_v", "A+B", "a+b", 1, 0}}},
                    MergeCase{"NoConfidenceCountsAsAHalf",
                              {{Bad(7, "81"), 0, "A", "a"}, {kTrue, 1, "B", "b", Sure(0.9f, 7, 2, 0.4f)}},
                              {{Bad(7, "81"), 2, "battery_v", "A+B", "a+b", 1, 0}}},
                    MergeCase{"EqualTieGoesToTheEarliestCopy",
                              {{kTrue, 1, "B", "b"}, {Bad(7, "81"), 0, "A", "a"}},
                              {{Bad(7, "81"), 2, "battery_v", "A+B", "a+b", 2, 0}}},
                    MergeCase{"MajorityBeatsConfidence",
                              {{Bad(7, "81"), 0, "A", "a", Sure(1, 7, 2, 1)},
                               {kTrue, 1, "B", "b", Sure(1, 7, 2, 0.1f)},
                               {kTrue, 2, "C", "c", Sure(1, 7, 2, 0.1f)}},
                              {{kTrue, 3, "battery_v", "A+B+C", "a+b+c", 1, 0}}},
                    MergeCase{"SameStationOtherSourceJoins",
                              {{kTrue, 0, "DL1AAA", "pass.wav"}, {kTrue, 2, "DL1AAA", "paste"}},
                              {{kTrue, 2, "", "DL1AAA", "pass.wav+paste", 1, 0}}},
                    MergeCase{"FiveSecondsApartAreOne",
                              {{kTrue, 0, "A", "a"}, {Bad(7, "81"), 5, "B", "b"}},
                              {{kTrue, 2, "battery_v", "A+B", "a+b", 1, 0}}},
                    MergeCase{"SixSecondsApartAreTwo",
                              {{kTrue, 0, "A", "a"}, {kTrue, 6, "B", "b"}},
                              {{kTrue, 1, "", "A", "a", 1, 0}, {kTrue, 1, "", "B", "b", 2, 6}}},
                    MergeCase{"TheWindowRunsFromTheFirstCopy",
                              {{kTrue, 0, "A", "a"}, {kTrue, 4, "B", "b"}, {kTrue, 8, "C", "c"}},
                              {{kTrue, 2, "", "A+B", "a+b", 1, 0}, {kTrue, 1, "", "C", "c", 3, 8}}},
                    MergeCase{"ThreeFieldsApartAreOne",
                              {{kTrue, 0, "A", "a"}, {kThreeBad, 1, "B", "b"}},
                              {{kTrue, 2, "s_meter_v battery_ma sun_threshold", "A+B", "a+b", 1, 0}}},
                    MergeCase{"FourFieldsApartAreTwo",
                              {{kTrue, 0, "A", "a"}, {kFourBad, 1, "B", "b"}},
                              {{kTrue, 1, "", "A", "a", 1, 0}, {kFourBad, 1, "", "B", "b", 2, 1}}},
                    MergeCase{"FramesWithoutTimeStaySingle",
                              {{kTrue, std::nullopt, "A", "a"}, {kTrue, std::nullopt, "B", "b"}},
                              {{kTrue, 1, "", "A", "a", 1, std::nullopt},
                               {kTrue, 1, "", "B", "b", 2, std::nullopt}}},
                    MergeCase{"OneReceiverHearsATransmissionOnce",
                              {{kTrue, 0, "A", "a"}, {Bad(7, "81"), 1, "A", "a"}},
                              {{kTrue, 1, "", "A", "a", 1, 0}, {Bad(7, "81"), 1, "", "A", "a", 2, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The merged confidence is the winning copy's for each field, where every
// copy had one.
TEST(FrameMergeConfidenceTest, EachFieldFromItsWinner) {
    // The agreed fields keep 0.9, A's value, and the battery field (indices 6 and 7) takes B's 0.6
    // because B won that 1-to-1 tie on 0.6 against 0.3.
    Collect seen;
    Merge({{Bad(7, "81"), 0, "A", "a", Sure(0.9f, 7, 2, 0.3f)}, {kTrue, 1, "B", "b", Sure(0.2f, 7, 2, 0.6f)}},
          seen);
    ASSERT_EQ(seen.confidence.size(), 1u);
    std::vector<float> expected(30, 0.9f);
    expected[6] = expected[7] = 0.6f;
    EXPECT_EQ(seen.confidence[0], expected);

    Collect partly;
    // Once any copy lacks confidence, the merged record carries none at all.
    Merge({{Bad(7, "81"), 0, "A", "a"}, {kTrue, 1, "B", "b", Sure(0.2f, 7, 2, 0.6f)}}, partly);
    ASSERT_EQ(partly.confidence.size(), 1u);
    EXPECT_TRUE(partly.confidence[0].empty());
}

// A group goes on as soon as a later frame lies beyond its window, before
// the end.
TEST(FrameMergeTest, GroupGoesOnOnceItCanNoLongerGrow) {
    Collect seen;
    FrameMerge merge(seen);
    // FrameOrigin is built as number, line, time.
    FrameOrigin first{1, 1, kStart};
    FrameOrigin near{2, 2, kStart.addSecs(3)};
    FrameOrigin later{3, 3, kStart.addSecs(9)};
    merge.Frame({kTrue, first, {}, u"a", u"A"});
    // At 3 seconds this frame is still inside the first copy's window, so nothing is emitted yet.
    merge.Frame({kTrue, near, {}, u"b", u"B"});
    EXPECT_TRUE(seen.readings.empty());
    // At 9 seconds this frame is past the 5-second window, so the first group can no longer grow
    // and goes out with two copies, while this frame opens a group that waits for Finish.
    merge.Frame({kTrue, later, {}, u"c", u"C"});
    ASSERT_EQ(seen.readings.size(), 1u);
    EXPECT_EQ(seen.readings[0].copies, 2);
    merge.Finish();
    EXPECT_EQ(seen.readings.size(), 2u);
}

TEST(FrameMergeTest, FieldNamesAreTheCsvColumns) {
    QStringList names;
    // Index 0 is the ZORV marker, and the other eleven names follow the field order of the frame.
    for (std::size_t f = 0; f < 12; ++f) names << FrameMerge::FieldName(f);
    EXPECT_EQ(names, (QStringList{"field1", "s_meter_v", "battery_v", "battery_ma", "bus33_v", "solar_v",
                                  "uplink_command", "status_word", "sun_threshold", "sun_status",
                                  "temp_eps_c", "temp_comm_c"}));
}

}  // namespace
