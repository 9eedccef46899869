#include "window/mainwindow/ChannelChart.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineSeries>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <malloc.h>
#include <ostream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator keeps the count; its header is not always installed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Shows rows 1..texts.size() the way the channel plot does: the values
// (number texts, "." or "," as separator) labelled "1".."n".
void WriteRows(ChannelChart& chart, const QStringList& texts) {
    QList<double> values;
    QStringList labels;
    for (int i = 1; i <= texts.size(); ++i) {
        values << QString(texts[i - 1]).replace(u',', u'.').toDouble();
        labels << QString::number(i);
    }
    chart.SetSeries(values, labels);
}

QStringList Ramp(int rows) {
    QStringList values;
    for (int i = 1; i <= rows; ++i) values << QString::number(i * 0.5);
    return values;
}

TEST(ChannelChartRows, StartsEmpty) {
    ChannelChart chart(u'.');
    EXPECT_EQ(chart.RowCount(), 0);
    EXPECT_TRUE(chart.Series()->points().isEmpty());
    EXPECT_TRUE(chart.RowAxis()->categoriesLabels().isEmpty());
}

TEST(ChannelChartRows, ANewSeriesReplacesTheRows) {
    ChannelChart chart(u'.');
    WriteRows(chart, Ramp(50));
    WriteRows(chart, Ramp(10));
    EXPECT_EQ(chart.RowCount(), 10);
    EXPECT_EQ(chart.RowLabel(10), "10");
    EXPECT_EQ(chart.RowLabel(11), "");
    EXPECT_EQ(chart.Value(11), 0);
    EXPECT_EQ(chart.Value(10), 5);
    chart.SetSeries({}, {});
    EXPECT_EQ(chart.RowCount(), 0);
    EXPECT_TRUE(chart.Series()->points().isEmpty());
}

TEST(ChannelChartRows, MissingLabelsAreEmptyAndExtraOnesDropped) {
    ChannelChart chart(u'.');
    chart.SetSeries({1, 2}, {"a"});
    EXPECT_EQ(chart.RowLabel(1), "a");
    EXPECT_EQ(chart.RowLabel(2), "");
    chart.SetSeries({1}, {"a", "b"});
    EXPECT_EQ(chart.RowLabel(2), "");
    EXPECT_EQ(chart.RowAxis()->categoriesLabels(), QStringList({"a"}));
}

TEST(ChannelChartDrawing, DrawsTheSeriesAtOnce) {
    ChannelChart chart(u'.');
    WriteRows(chart, {"3", "1.5", "-2"});
    EXPECT_EQ(chart.Series()->points(), (QList<QPointF>{{1, 3}, {2, 1.5}, {3, -2}}));
}

TEST(ChannelChartDrawing, SecondLoadReplacesPoints) {
    ChannelChart chart(u'.');
    WriteRows(chart, Ramp(50));
    chart.Flush();
    WriteRows(chart, {"8", "9"});
    chart.Flush();
    EXPECT_EQ(chart.Series()->points(), (QList<QPointF>{{1, 8}, {2, 9}}));
    EXPECT_EQ(chart.RowAxis()->max(), 2.5);
}

struct RepeatCase {
    const char* name;
    QList<double> before;
    QList<double> after;
    bool redrawn;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

QStringList Numbers(qsizetype rows) {
    QStringList labels;
    for (qsizetype i = 1; i <= rows; ++i) labels << QString::number(i);
    return labels;
}

class ChannelChartRepeat : public testing::TestWithParam<RepeatCase> {};

// A keystroke that changes no frame writes the same rows again: the curve
// stays as drawn. Any other values, down to the sign of a zero, replace it.
TEST_P(ChannelChartRepeat, RedrawsOnlyChangedRows) {
    const RepeatCase& c = GetParam();
    ChannelChart chart(u'.');
    chart.SetSeries(c.before, Numbers(c.before.size()));
    QSignalSpy replaced(chart.Series(), &QLineSeries::pointsReplaced);
    chart.SetSeries(c.after, Numbers(c.after.size()));
    EXPECT_EQ(replaced.count(), c.redrawn ? 1 : 0);
    ASSERT_EQ(chart.RowCount(), c.after.size());
    for (int row = 1; row <= chart.RowCount(); ++row) {
        EXPECT_EQ(std::signbit(chart.Value(row)), std::signbit(c.after[row - 1])) << row;
        if (!std::isnan(c.after[row - 1])) {
            EXPECT_EQ(chart.Value(row), c.after[row - 1]) << row;
        }
    }
    QList<QPointF> points;
    for (int row = 1; row <= c.after.size(); ++row)
        if (std::isfinite(c.after[row - 1])) points.append(QPointF(row, c.after[row - 1]));
    EXPECT_EQ(chart.Series()->points(), points);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChannelChartRepeat,
                         testing::Values(RepeatCase{"SameValues", {3, 1.5, -2}, {3, 1.5, -2}, false},
                                         RepeatCase{"OneValueChanged", {3, 1.5, -2}, {3, 1.5, -2.5}, true},
                                         RepeatCase{"ZeroBecomesMinusZero", {0, 1}, {-0.0, 1}, true},
                                         RepeatCase{"NaNAgain", {NAN, 1}, {NAN, 1}, false},
                                         RepeatCase{"OneRowMore", {3, 1.5}, {3, 1.5, -2}, true}),
                         [](const testing::TestParamInfo<RepeatCase>& info) {
                             return std::string(info.param.name);
                         });

struct RangeCase {
    const char* name;
    QStringList values;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ChannelChartValueAxis : public testing::TestWithParam<RangeCase> {};

// Every value lies strictly inside the axis, flat series included.
TEST_P(ChannelChartValueAxis, FitsDataWithMargin) {
    ChannelChart chart(u'.');
    WriteRows(chart, GetParam().values);
    chart.Flush();
    const QValueAxis* axis = chart.ValueAxis();
    for (const QPointF& p : chart.Series()->points()) {
        EXPECT_LT(axis->min(), p.y());
        EXPECT_GT(axis->max(), p.y());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ChannelChartValueAxis,
    testing::Values(RangeCase{"SinglePoint", {"1.5"}}, RangeCase{"FlatZero", {"0", "0", "0"}},
                    RangeCase{"FlatNegative", {"-384.224", "-384.224"}},
                    RangeCase{"Mixed", {"-2", "10", "3"}}, RangeCase{"Large", {"300000000", "0", "12000"}},
                    RangeCase{"Tiny", {"0.001", "0.002"}}),
    [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

class ChannelChartRowLabels : public testing::TestWithParam<int> {};

// Row labels shown are real labels of rows at their own positions, start at
// row 1, and neighbours keep a gap wide enough for their texts.
TEST_P(ChannelChartRowLabels, DoNotOverlapAtWindowSize) {
    const int rows = GetParam();
    ChannelChart chart(u'.');
    chart.resize(609, 233);
    WriteRows(chart, Ramp(rows));
    chart.Flush();
    QCategoryAxis* axis = chart.RowAxis();
    const QStringList shown = axis->categoriesLabels();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "1");
    EXPECT_EQ(axis->endValue(shown.last()) + 10 > rows, true);  // labels reach the end
    const QFontMetrics metrics(axis->labelsFont());
    const double pixelsPerRow = (609.0 - 80) / rows;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        EXPECT_EQ(chart.RowLabel(static_cast<int>(axis->endValue(shown[k]))), shown[k]);
        if (k == 0) continue;
        const double gap = (axis->endValue(shown[k]) - axis->endValue(shown[k - 1])) * pixelsPerRow;
        const double halfWidths =
            (metrics.horizontalAdvance(shown[k]) + metrics.horizontalAdvance(shown[k - 1])) / 2.0;
        EXPECT_GE(gap, halfWidths) << shown[k - 1].toStdString() << " / " << shown[k].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ChannelChartRowLabels, testing::Values(1, 2, 9, 20, 57, 100, 200));

TEST(ChannelChartRowLabels, FewRowsAreAllLabelled) {
    ChannelChart chart(u'.');
    chart.resize(609, 233);
    WriteRows(chart, Ramp(5));
    chart.Flush();
    EXPECT_EQ(chart.RowAxis()->categoriesLabels(), (QStringList{"1", "2", "3", "4", "5"}));
}

// A series with the same labels keeps the row axis as it is, unless the
// chart was resized meanwhile: then the labels are spaced for the new width,
// as a fresh chart of that width spaces them.
TEST(ChannelChartRowLabels, SameLabelsAfterAResizeFitTheNewWidth) {
    ChannelChart chart(u'.');
    chart.resize(609, 233);
    WriteRows(chart, Ramp(200));
    const QStringList wide = chart.RowAxis()->categoriesLabels();
    chart.resize(250, 233);  // its own update is queued, not yet run
    QStringList values = Ramp(200);
    values.first() = "7";
    WriteRows(chart, values);

    ChannelChart fresh(u'.');
    fresh.resize(250, 233);
    WriteRows(fresh, values);
    EXPECT_EQ(chart.RowAxis()->categoriesLabels(), fresh.RowAxis()->categoriesLabels());
    EXPECT_NE(chart.RowAxis()->categoriesLabels(), wide);
    EXPECT_EQ(chart.Series()->at(0).y(), 7);
}

QStringList Wave(int rows, double step) {
    QStringList values;
    for (int i = 1; i <= rows; ++i) values << QString::number(5 * std::sin(i * step), 'g', 15);
    return values;
}

// What the chart's window holds on screen once every pending paint is done:
// the backing store, where a partial repaint leaves what it did not repaint.
QImage OnScreen(QWidget& widget) {
    QTest::qWait(100);
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

qsizetype PixelsThatDiffer(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    qsizetype differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}

struct RedrawCase {
    const char* name;
    QStringList before;
    QStringList after;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class ChannelChartRedraw : public testing::TestWithParam<RedrawCase> {};

// A chart that changed its rows looks exactly like a new chart given the same
// rows: nothing of the earlier curve, its point markers included, stays behind.
TEST_P(ChannelChartRedraw, ChangedChartLooksLikeAFreshOne) {
    ChannelChart changed(u'.');
    changed.resize(609, 233);
    changed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&changed));
    WriteRows(changed, GetParam().before);
    changed.Flush();
    OnScreen(changed);
    WriteRows(changed, GetParam().after);
    changed.Flush();
    const QImage shown = OnScreen(changed);

    ChannelChart fresh(u'.');
    fresh.resize(609, 233);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    WriteRows(fresh, GetParam().after);
    fresh.Flush();
    EXPECT_EQ(PixelsThatDiffer(shown, OnScreen(fresh)), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChannelChartRedraw,
                         testing::Values(RedrawCase{"MarkedToMarked", Wave(10, 0.7), Wave(12, 0.3)},
                                         RedrawCase{"MarkedToLineOnly", Wave(20, 0.5), Wave(120, 0.05)},
                                         RedrawCase{"LineOnlyToMarked", Wave(200, 0.1), Wave(8, 0.9)},
                                         RedrawCase{"SameRowsNewValues", Wave(30, 0.2), Wave(30, -0.4)}),
                         [](const testing::TestParamInfo<RedrawCase>& info) {
                             return std::string(info.param.name);
                         });

// Counts the tool tip events a resting pointer brings.
class ToolTipEvents : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) ++count;
        return false;
    }
};

// The chart as the operator points at it: a shown, active window whose
// pointer moves come through the window system.
class ChannelChartHover : public testing::Test {
protected:
    void SetUp() override {
        chart.resize(609, 233);
        chart.show();
        QApplication::setActiveWindow(&chart);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
        WriteRows(chart, {"3", "-1,25", "2", "0,5"});
        chart.Flush();
        chart.viewport()->installEventFilter(&rests);
    }
    void TearDown() override {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }

    // Where the chart draws the point of a row, in its view's coordinates.
    QPoint PointOnView(int row) const {
        QChart* drawn = chart.chart();
        const QPointF inChart = drawn->mapToPosition(chart.Series()->at(row - 1), chart.Series());
        return chart.mapFromScene(drawn->mapToScene(inChart));
    }
    void MoveTo(const QPoint& onView) {
        QTest::mouseMove(chart.windowHandle(), chart.viewport()->mapTo(&chart, onView));
    }
    // Waits until the pointer has rested long enough for its tool tip event.
    bool Rest() {
        const int before = rests.count;
        return QTest::qWaitFor([&] { return rests.count > before; }, 5000);
    }

    ChannelChart chart{u','};
    ToolTipEvents rests;
};

struct HoverCase {
    const char* name;
    int row;
    int towardsRow;  // 0: at the row's point; else halfway to this row's point
    QPoint offset;
    const char* tip;
};

void PrintTo(const HoverCase& c, std::ostream* os) { *os << c.name; }

class ChannelChartHoverTip : public ChannelChartHover, public testing::WithParamInterface<HoverCase> {};

// The tip for a place is the one that stays there while the pointer rests.
TEST_P(ChannelChartHoverTip, StaysWhileThePointerRests) {
    const HoverCase& c = GetParam();
    QPoint at = PointOnView(c.row);
    if (c.towardsRow > 0) at = (at + PointOnView(c.towardsRow)) / 2;
    at += c.offset;
    MoveTo(at);
    EXPECT_EQ(chart.ToolTipTextAt(at), c.tip);
    ASSERT_TRUE(Rest());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), c.tip);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ChannelChartHoverTip,
    testing::Values(HoverCase{"OnAPoint", 2, 0, QPoint(0, 0), "Frame 2: -1,25"},
                    HoverCase{"AFewPixelsBesideAPoint", 2, 0, QPoint(3, 4), "Frame 2: -1,25"},
                    HoverCase{"OffTheLineBesideTheFirstPoint", 1, 0, QPoint(-4, 3), "Frame 1: 3"},
                    HoverCase{"OnTheLineBetweenTwoPoints", 3, 4, QPoint(0, 0), "graphical value"},
                    HoverCase{"JustOutOfAPointsReach", 3, 0, QPoint(0, 9), "graphical value"}),
    [](const testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

// The readout shows at once near a point, follows the pointer to the next
// point, and goes when the pointer leaves; resting there brings the fixed tip.
TEST_F(ChannelChartHover, ReadoutFollowsThePointerAndGoesWhenItLeaves) {
    MoveTo(PointOnView(3) + QPoint(2, -2));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Frame 3: 2");
    MoveTo(PointOnView(4) + QPoint(-1, 3));
    EXPECT_EQ(QToolTip::text(), "Frame 4: 0,5");
    MoveTo((PointOnView(3) + PointOnView(4)) / 2 + QPoint(0, 20));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    ASSERT_TRUE(Rest());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "graphical value");
}

// Bytes allocated and not yet freed by the whole program.
long long HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

// A chart takes back what it made, the chart Qt's view starts with included:
// one left behind is some 35 KB, while Qt's own bookkeeping keeps a few
// hundred bytes per chart.
TEST(ChannelChartLifetime, LeavesNoChartBehind) {
    constexpr int kCharts = 10;
    delete new ChannelChart(u'.');  // the first one fills Qt's caches
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const long long before = HeapInUse();
    for (int i = 0; i < kCharts; ++i) delete new ChannelChart(u'.');
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT((HeapInUse() - before) / kCharts, 4 * 1024);
}

TEST(ChannelChartLook, ToolTipAndNoLegend) {
    ChannelChart chart(u'.');
    EXPECT_EQ(chart.toolTip(), "graphical value");
    EXPECT_FALSE(chart.chart()->legend()->isVisible());
    EXPECT_TRUE(chart.chart()->title().isEmpty());
}

TEST(ChannelChartLook, AxisLabelsFollowWidgetFont) {
    ChannelChart chart(u'.');
    QFont font = chart.font();
    font.setPointSizeF(13.5);
    chart.setFont(font);
    EXPECT_EQ(chart.RowAxis()->labelsFont().pointSizeF(), 13.5);
    EXPECT_EQ(chart.ValueAxis()->labelsFont().pointSizeF(), 13.5);
}

}  // namespace
