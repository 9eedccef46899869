#include "window/mainwindow/ChannelChart.h"

#include "platform/NumberText.h"
#include "window/chart/NiceScale.h"

#include <QCategoryAxis>
#include <QChart>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Room the vertical axis and the chart margins take from the widget's width;
// the label spacing is planned against what is left.
constexpr int kNonPlotWidth = 80;
// Minimum blank space between two neighbouring row labels, in pixels.
constexpr int kLabelGap = 10;
// Above this many points the line is drawn without point markers.
constexpr int kMaxMarkedPoints = 40;
// The pointer reads a point within this many pixels of its centre (markers
// have a radius of 3.5).
constexpr int kNearPoint = 6;
// How long a readout may stay while the pointer rests near its point, in ms.
constexpr int kReadoutTime = 10 * 60 * 1000;

bool SameBits(const QList<double>& a, const QList<double>& b) {
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin(), [](double x, double y) {
               return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
           });
}

}  // namespace

// The view gets its chart from the start: a view made without one makes a
// chart of its own, which replacing would leave to the caller to delete.
ChannelChart::ChannelChart(QChar decimalSeparator, QWidget* parent)
    : QChartView(new QChart, parent), separator_(decimalSeparator) {
    QChart* chart = this->chart();
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 4, 8, 2));
    // Axis numbers in the user's decimal separator, like the rest of the window.
    chart->setLocalizeNumbers(true);

    series_ = new QLineSeries(chart);
    series_->setMarkerSize(7);
    chart->addSeries(series_);

    rowAxis_ = new QCategoryAxis(chart);
    rowAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(rowAxis_, Qt::AlignBottom);
    series_->attachAxis(rowAxis_);

    valueAxis_ = new QValueAxis(chart);
    chart->addAxis(valueAxis_, Qt::AlignLeft);
    series_->attachAxis(valueAxis_);

    setRenderHint(QPainter::Antialiasing);
    // Qt Charts reports too small a changed area when a curve is replaced (its
    // point markers reach past it), and the view would keep fragments of the
    // old curve. The chart is small and redrawn only when its data changes, so
    // the whole view is repainted each time.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setToolTip(QStringLiteral("graphical value"));

    ApplyFont();
    // The start state: empty axes until the first rows are written.
    updatePending_ = true;
    Flush();
}

void ChannelChart::SetSeries(const QList<double>& values, const QStringList& labels) {
    QStringList rowLabels = labels.mid(0, values.size());
    while (rowLabels.size() < values.size()) rowLabels.append(QString());
    // The row axis depends on the labels, the width and the font only, and
    // typing in the paste box mostly changes values, not the frame count:
    // measuring and placing every label again would be most of a keystroke.
    const bool rowsChanged = rowLabels != labels_;
    // A keystroke in the paste box that changes no frame gives the same rows
    // again; replacing the curve with itself would still have Qt Charts
    // rebuild and stroke its whole path. Compared bit for bit: 0 and -0 are
    // equal numbers but not the same value, and a NaN is the same as itself.
    if (!rowsChanged && !updatePending_ && width() == rowAxisWidth_ && SameBits(values, values_)) return;
    values_ = values;
    labels_ = std::move(rowLabels);
    // One call carries the whole series, so the drawing follows at once.
    UpdateSeries();
    UpdateValueAxis();
    if (rowsChanged || updatePending_ || width() != rowAxisWidth_) UpdateRowAxis();
    updatePending_ = false;
}

int ChannelChart::RowCount() const { return static_cast<int>(values_.size()); }

double ChannelChart::Value(int row) const { return row >= 1 && row <= values_.size() ? values_[row - 1] : 0; }

QString ChannelChart::RowLabel(int row) const {
    return row >= 1 && row <= labels_.size() ? labels_[row - 1] : QString();
}

void ChannelChart::ScheduleUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    // Queued: runs once after the writer's whole batch of setters.
    QMetaObject::invokeMethod(this, &ChannelChart::Flush, Qt::QueuedConnection);
}

void ChannelChart::Flush() {
    if (!updatePending_) return;
    updatePending_ = false;
    UpdateSeries();
    UpdateValueAxis();
    UpdateRowAxis();
}

void ChannelChart::UpdateSeries() {
    QList<QPointF> points;
    points.reserve(values_.size());
    for (int i = 1; i <= values_.size(); ++i) {
        const double y = values_[i - 1];
        if (std::isfinite(y)) points.append(QPointF(i, y));
    }
    // Markers while there are few points; for many they would merge into a
    // thick band, and the line alone reads better.
    series_->setPointsVisible(points.size() <= kMaxMarkedPoints);
    series_->replace(points);
}

void ChannelChart::UpdateValueAxis() {
    const QList<QPointF> points = series_->points();
    if (points.isEmpty()) {
        valueAxis_->setRange(0, 1);
        return;
    }
    const auto [lowest, highest] = std::minmax_element(
        points.cbegin(), points.cend(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    const NiceScale scale = NiceScale::ForData(lowest->y(), highest->y());
    valueAxis_->setTickCount(scale.ticks);
    valueAxis_->setRange(scale.low, scale.high);
}

void ChannelChart::UpdateRowAxis() {
    rowAxisWidth_ = width();
    for (const QString& label : rowAxis_->categoriesLabels()) rowAxis_->remove(label);
    const int rows = RowCount();
    // Half a row of room either side, so the first and last points are not
    // drawn on the plot's border; an empty grid shows one empty slot. (The
    // categories keep their start value 0, outside the range: Qt Charts 6.4
    // draws no labels at all when the start value equals the axis minimum.)
    rowAxis_->setRange(0.5, std::max(rows, 1) + 0.5);
    const int step = LabelStep(rows);
    for (int i = 1; i <= rows; ++i) {
        // Row 1 always, then every step-th row that is not crowding row 1.
        const bool labelled = i == 1 || (i % step == 0 && i - 1 >= (step + 1) / 2);
        if (labelled && !labels_[i - 1].isEmpty()) rowAxis_->append(labels_[i - 1], i);
    }
}

// The smallest "round" step between labelled rows whose labels fit the plot
// width side by side without touching.
int ChannelChart::LabelStep(int rows) const {
    if (rows <= 1) return 1;
    const QFontMetrics metrics(rowAxis_->labelsFont());
    int widest = 0;
    for (const QString& label : labels_) widest = std::max(widest, metrics.horizontalAdvance(label));
    const double plotWidth = std::max(width() - kNonPlotWidth, 50);
    const double rowWidth = plotWidth / rows;
    for (int base = 1;; base *= 10) {
        for (const int factor : {1, 2, 5}) {
            const int step = base * factor;
            if (step * rowWidth >= widest + kLabelGap || step >= rows) return step;
        }
    }
}

ChannelChart::NearPoint ChannelChart::PointNear(const QPoint& viewportPos) const {
    NearPoint near;
    double nearest = kNearPoint * kNearPoint;
    const QTransform sceneToView = viewportTransform();
    for (const QPointF& point : series_->points()) {
        const QPointF onView = sceneToView.map(chart()->mapToScene(chart()->mapToPosition(point, series_)));
        const QPointF offset = onView - QPointF(viewportPos);
        const double distance = QPointF::dotProduct(offset, offset);
        if (distance <= nearest) {
            nearest = distance;
            near = {static_cast<int>(std::lround(point.x())), onView};
        }
    }
    return near;
}

QString ChannelChart::Readout(int row) const {
    // The general number text, as the window writes numbers.
    const QString value = NumberText::GeneralNumberText(Value(row), separator_);
    return QStringLiteral("Frame %1: %2").arg(RowLabel(row), value);
}

QString ChannelChart::ToolTipTextAt(const QPoint& viewportPos) const {
    const NearPoint near = PointNear(viewportPos);
    return near.row >= 1 && near.row <= RowCount() ? Readout(near.row) : toolTip();
}

void ChannelChart::ShowToolTip(const QPoint& viewportPos, const QPoint& globalPos) {
    const NearPoint near = PointNear(viewportPos);
    if (near.row < 1 || near.row > RowCount()) {
        QToolTip::showText(globalPos, toolTip(), viewport());
        return;
    }
    // The readout stays while the pointer keeps near its point: Qt hides it
    // once the pointer leaves that square, and not before.
    const QRect area(near.onView.toPoint() - QPoint(kNearPoint, kNearPoint),
                     QSize(2 * kNearPoint + 1, 2 * kNearPoint + 1));
    QToolTip::showText(globalPos, Readout(near.row), viewport(), area, kReadoutTime);
}

void ChannelChart::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    // Near a point the readout shows at once and follows from point to point;
    // elsewhere the fixed tip comes as usual once the pointer rests.
    const QPoint at = event->position().toPoint();
    if (PointNear(at).row >= 1) ShowToolTip(at, event->globalPosition().toPoint());
}

bool ChannelChart::viewportEvent(QEvent* event) {
    // The pointer rests: without this the view would pass the event on and
    // the fixed tip would replace a readout.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowToolTip(help->pos(), help->globalPos());
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) emit DoubleClicked();
    return QChartView::viewportEvent(event);
}

void ChannelChart::ApplyFont() {
    // The window sets the application's font; the chart's text follows it
    // rather than the chart theme's own.
    rowAxis_->setLabelsFont(font());
    valueAxis_->setLabelsFont(font());
}

void ChannelChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        ApplyFont();
        updatePending_ = true;  // label spacing depends on the font
        Flush();
    }
}

void ChannelChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    ScheduleUpdate();  // label spacing depends on the width
}
