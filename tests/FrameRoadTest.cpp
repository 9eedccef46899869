// FrameRoad: the rule the options choose, frame N alone, and the source and
// station stamped on every frame, for a whole log and for a followed one.
#include "pipeline/FrameRoad.h"
#include "tests/support/FrameLines.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Records one handed frame with its text, number and stamp as owned strings, so whole lists
// compare with == and a failure prints each entry through PrintTo.
struct Seen {
    QString text;
    qint64 number;
    QString source;
    QString station;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& s, std::ostream* os) {
        *os << s.text.toStdString() << " #" << s.number << " " << s.source.toStdString() << " "
            << s.station.toStdString();
    }
};

class Collect : public FrameSink {
public:
    // Copies each part of the record with toString, so the stored entry keeps its own text after
    // the call returns.
    void Frame(const FrameRecord& frame) override {
        seen.append(
            {frame.text.toString(), frame.origin.number, frame.source.toString(), frame.station.toString()});
    }
    QList<Seen> seen;
};

// One road setup: anywhere picks the find-anywhere rule, frame asks for frame N alone (counted
// from 1), and stamp says whether Stamp is called before Read.
struct RoadCase {
    const char* name;
    bool anywhere;
    std::optional<std::uint64_t> frame;
    bool stamp;
};

class FrameRoadTest : public testing::TestWithParam<RoadCase> {};

TEST_P(FrameRoadTest, HandsTheChosenFramesWithTheirStamp) {
    const RoadCase& c = GetParam();
    // The second frame stands behind a time stamp: only the anywhere rule
    // finds it, as its second frame.
    QByteArray log = FrameLines::Frame(1).toLatin1() + "\r\n12:00:00 " + FrameLines::Frame(2).toLatin1() +
                     "\r\n" + FrameLines::Frame(3).toLatin1() + "\r\n";
    QBuffer buffer(&log);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    RoadOptions options;
    options.anywhere = c.anywhere;
    options.frame = c.frame;
    FrameRoad road(options);
    if (c.stamp) road.Stamp(QStringLiteral("pass1.txt"), QStringLiteral("DL1ABC"));
    Collect collect;
    ASSERT_TRUE(road.Read(buffer, collect));

    const QString source = c.stamp ? QStringLiteral("pass1.txt") : QString();
    const QString station = c.stamp ? QStringLiteral("DL1ABC") : QString();
    QList<Seen> all;
    // The plain rule passes over the stamped second line, so it hands Frame(1) and Frame(3)
    // numbered 1 and 2; the anywhere rule numbers all three 1 to 3.
    if (c.anywhere) {
        for (int n = 1; n <= 3; ++n) all.append({FrameLines::Frame(n), n, source, station});
    } else {
        all = {{FrameLines::Frame(1), 1, source, station}, {FrameLines::Frame(3), 2, source, station}};
    }
    // With frame N set, only entry N of that list is expected: PlainSecondStamped wants Frame(3)
    // numbered 2, AnywhereSecond wants Frame(2) numbered 2.
    EXPECT_EQ(collect.seen, c.frame ? all.mid(qsizetype(*c.frame) - 1, 1) : all);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRoadTest,
                         testing::Values(RoadCase{"PlainAll", false, std::nullopt, false},
                                         RoadCase{"PlainAllStamped", false, std::nullopt, true},
                                         RoadCase{"PlainSecondStamped", false, 2, true},
                                         RoadCase{"AnywhereAllStamped", true, std::nullopt, true},
                                         RoadCase{"AnywhereSecond", true, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A follower made after Stamp hands the frames it is fed with that stamp; Restarted(Start) comes
// before the first Bytes, and the first frame fed is numbered 1.
TEST(FrameRoadFollowTest, FollowedFramesCarryTheStamp) {
    RoadOptions options;
    FrameRoad road(options);
    road.Stamp(QStringLiteral("pass1.txt"), QStringLiteral("DL1ABC"));
    Collect collect;
    const std::unique_ptr<LogSink> reader = road.Follower(collect, {});
    reader->Restarted(LogSink::Restart::Start);
    reader->Bytes(FrameLines::Frame(4).toLatin1() + "\n", 1);
    EXPECT_EQ(collect.seen, QList<Seen>({{FrameLines::Frame(4), 1, QStringLiteral("pass1.txt"),
                                          QStringLiteral("DL1ABC")}}));
}

}  // namespace
