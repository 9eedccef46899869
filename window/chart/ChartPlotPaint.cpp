// ChartPlot's drawing: the frame axis and its grid, the panels with their
// value scales, series and legends, the status lanes, and the marker.
#include "window/chart/ChartPlot.h"

#include "frame/ChannelTable.h"
#include "platform/NumberText.h"
#include "window/chart/DoubtLook.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// One colour a channel, in table order, told apart on white and in print.
constexpr QRgb kChannelColours[ChannelTable::kCount] = {
    0x1f77b4, 0xd62728, 0x2ca02c, 0x9467bd, 0xff7f0e, 0x8c564b,
    0xe377c2, 0x17becf, 0xbcbd22, 0x7f7f7f, 0x393b79,
};
// Cell colours for a lane's states in case order, light enough for black
// text; the "???" state, always the last, is drawn in kUnknownState.
constexpr QRgb kStateColours[] = {0xa6cee3, 0xfdbf6f, 0xb2df8a, 0xcab2d6,
                                  0xfff799, 0x9fd8d3, 0xf4c2d7, 0xd9d9d9};
constexpr QRgb kUnknownState = 0xfb6a6a;
constexpr QRgb kFrameColour = 0xb0b0b0;
constexpr QRgb kGridColour = 0xe6e6e6;

// Series points are drawn as dots while no more than this many are in view.
constexpr int kMaxMarkedPoints = 40;
// The ring round a point in doubt, drawn however many points are in view.
constexpr double kDoubtRing = 4.5;
constexpr double kDoubtPen = 2;

QColor StateColour(const StatusLane& lane, int state) {
    if (state < 0 || state == lane.states.size() - 1) return QColor::fromRgb(kUnknownState);
    return QColor::fromRgb(kStateColours[static_cast<std::size_t>(state) % std::size(kStateColours)]);
}

}  // namespace

void ChartPlot::Paint(QPainter& painter, QSize size) const {
    const Layout layout = LayoutFor(size);
    painter.save();
    painter.setFont(font_);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
    PaintAxis(painter, layout);
    for (int i = 0; i < panels_.size(); ++i) PaintPanel(painter, layout, i);
    if (lanesShown_) PaintLanes(painter, layout);
    if (marker_ >= 1 && marker_ <= axis_.Count()) {
        const double x = ToPixel(axis_.X(marker_), layout);
        if (x >= layout.plot.left() && x <= layout.plot.right()) {
            painter.setPen(QPen(QColor::fromRgb(kMarkerColour), 2));
            painter.drawLine(QPointF(x, layout.plot.top()), QPointF(x, layout.plot.bottom()));
        }
    }
    painter.restore();
}

// Tick labels under the lowest part, and a grid line at each tick through
// every panel and lane so a frame can be followed from top to bottom.
void ChartPlot::PaintAxis(QPainter& painter, const Layout& layout) const {
    const QFontMetricsF metrics(font_);
    const int maxTicks =
        static_cast<int>(layout.plot.width() / (metrics.horizontalAdvance(axis_.WidestLabel()) + 16));
    painter.setPen(Qt::black);
    const QRectF caption(0, layout.axisTop, layout.plot.left() - 6, metrics.height() + 6);
    painter.drawText(caption, Qt::AlignRight | Qt::AlignVCenter,
                     axis_.IsTime() ? QStringLiteral("UTC") : QStringLiteral("Frame"));
    for (const FrameAxis::Tick& tick : axis_.Ticks(viewLow_, viewHigh_, std::max(maxTicks, 1))) {
        const double x = ToPixel(tick.x, layout);
        painter.setPen(QColor::fromRgb(kGridColour));
        painter.drawLine(QPointF(x, layout.plot.top()), QPointF(x, layout.plot.bottom()));
        painter.setPen(Qt::black);
        const double width = metrics.horizontalAdvance(tick.label);
        const QRectF label(x - width / 2 - 2, layout.axisTop, width + 4, metrics.height() + 6);
        // A label that would run into the axis's caption or off the picture
        // is left out; its grid line stays.
        if (label.left() < caption.right() || label.right() > layout.width) continue;
        painter.drawText(label, Qt::AlignCenter, tick.label);
    }
}

void ChartPlot::PaintPanel(QPainter& painter, const Layout& layout, int i) const {
    const QRectF& rect = layout.panels[i];
    const QRectF values = ValueRect(layout, i);
    const NiceScale scale = PanelScale(i);
    const QFontMetricsF metrics(font_);
    // Value grid and labels.
    for (int t = 0; t < scale.ticks; ++t) {
        const double value = scale.low + (scale.high - scale.low) * t / std::max(scale.ticks - 1, 1);
        const double y = values.bottom() - values.height() * t / std::max(scale.ticks - 1, 1);
        painter.setPen(QColor::fromRgb(kGridColour));
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        painter.setPen(Qt::black);
        // The end labels are kept inside the panel's height, clear of the
        // neighbouring panels' labels.
        const double top = std::clamp(y - metrics.height() / 2, rect.top(), rect.bottom() - metrics.height());
        painter.drawText(QRectF(0, top, rect.left() - 6, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                         NumberText::GeneralNumberText(value, separator_));
    }
    painter.setPen(QColor::fromRgb(kFrameColour));
    painter.drawRect(rect);

    // Only the frames in view, and one beyond either side so the line runs
    // to the border; a value that is no number breaks the line, as does a gap
    // of the timeline, and a point alone between two breaks gets its dot.
    const int from = std::max(1, axis_.NearestSlot(viewLow_) - 1);
    const int to = std::min(axis_.Count(), axis_.NearestSlot(viewHigh_) + 1);
    const bool dots = to - from + 1 <= kMaxMarkedPoints;
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const int k : panels_[i].channels) {
        const QColor colour = QColor::fromRgb(kChannelColours[static_cast<std::size_t>(k)]);
        // Polylines rather than one path: Qt's raster engine draws thin
        // polylines on its fast path, a stroked path it fills as a shape.
        painter.setPen(QPen(colour, 1));
        painter.setBrush(colour);
        QPolygonF line;
        const auto drawLine = [&] {
            painter.drawPolyline(line);
            if (dots || line.size() == 1)
                for (const QPointF& point : line) painter.drawEllipse(point, 2.5, 2.5);
            line.clear();
        };
        for (int slot = from; slot <= to + 1; ++slot) {
            if (axis_.GapBefore(slot)) drawLine();
            if (slot <= to && std::isfinite(Value(k, slot))) {
                line.append(PointIn(layout, i, k, slot));
                continue;
            }
            drawLine();
        }
    }
    // Rings over every series, so no line runs across one.
    painter.setPen(QPen(QColor::fromRgb(DoubtLook::kColour), kDoubtPen));
    painter.setBrush(Qt::NoBrush);
    for (const int k : panels_[i].channels)
        for (int slot = from; slot <= to; ++slot)
            if (InDoubt(k, slot) && std::isfinite(Value(k, slot)))
                painter.drawEllipse(PointIn(layout, i, k, slot), kDoubtRing, kDoubtRing);
    painter.restore();

    // Legend: each series' name in its colour, the unit once at the end.
    const QString& unit = panels_[i].unit;
    double x = rect.left() + 6;
    const double y = rect.top() + 3;
    for (const int k : panels_[i].channels) {
        const QString name = ChannelTable::kChannels[static_cast<std::size_t>(k)].name.trimmed().toString();
        const double width = metrics.horizontalAdvance(name);
        painter.fillRect(QRectF(x - 2, y, width + 4, metrics.height()), QColor(255, 255, 255, 210));
        painter.setPen(QColor::fromRgb(kChannelColours[static_cast<std::size_t>(k)]));
        painter.drawText(QPointF(x, y + metrics.ascent()), name);
        x += width + 12;
    }
    if (!unit.isEmpty()) {
        painter.setPen(Qt::black);
        const QString text = u'[' + unit + u']';
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
        x += metrics.horizontalAdvance(text) + 12;
    }
    // What a ring means, where the panel has one.
    if (PanelHasDoubt(i)) {
        const QString text = QStringLiteral("in doubt");
        const double ring = kDoubtRing + kDoubtPen / 2;
        const double width = 2 * ring + 4 + metrics.horizontalAdvance(text);
        painter.fillRect(QRectF(x - 2, y, width + 4, metrics.height()), QColor(255, 255, 255, 210));
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgb(DoubtLook::kColour), kDoubtPen));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(x + ring, y + metrics.height() / 2), kDoubtRing, kDoubtRing);
        painter.restore();
        painter.setPen(QColor::fromRgb(DoubtLook::kColour));
        painter.drawText(QPointF(x + 2 * ring + 4, y + metrics.ascent()), text);
    }
}

void ChartPlot::PaintLanes(QPainter& painter, const Layout& layout) const {
    const QFontMetricsF metrics(font_);
    // A frame's cell reaches halfway to its neighbours, and to the axis's ends
    // for the first and last, so the lanes tile the axis without gaps; beside
    // a gap of the timeline it reaches as far as a usual interval's half, and
    // the gap stays empty.
    const auto leftEdge = [this](int slot) {
        if (axis_.GapBefore(slot)) return axis_.X(slot) - axis_.HalfStep();
        return slot <= 1 ? axis_.Low() : (axis_.X(slot - 1) + axis_.X(slot)) / 2;
    };
    const auto rightEdge = [this](int slot) {
        if (axis_.GapBefore(slot + 1)) return axis_.X(slot) + axis_.HalfStep();
        return slot >= axis_.Count() ? axis_.High() : (axis_.X(slot) + axis_.X(slot + 1)) / 2;
    };
    for (int j = 0; j < StatusTable::kCount; ++j) {
        const StatusLane& lane = lanes_[static_cast<std::size_t>(j)];
        const QRectF row(layout.lanes.left(), layout.lanes.top() + j * layout.laneHeight,
                         layout.lanes.width(), layout.laneHeight);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, row.top(), row.left() - 6, row.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(lane.name, Qt::ElideRight, row.left() - 6));
        painter.save();
        painter.setClipRect(row);
        const auto paintCell = [&](int first, int last, int state) {
            const double left = std::max(ToPixel(leftEdge(first), layout), row.left());
            const double right = std::min(ToPixel(rightEdge(last), layout), row.right());
            if (right <= left) return;
            const QRectF cell(left, row.top() + 1, right - left, row.height() - 2);
            painter.fillRect(cell, StateColour(lane, state));
            const QString text = lane.states.value(state);
            // The state's text where the run is wide enough; else the tooltip
            // gives it.
            if (metrics.horizontalAdvance(text) + 6 <= cell.width()) {
                painter.setPen(Qt::black);
                painter.drawText(cell, Qt::AlignCenter, text);
            }
        };
        for (const StatusRun& run : lane.runs) {
            // A run over a gap of the timeline is drawn in pieces, one each side.
            for (int first = run.first; first <= run.last;) {
                int last = first;
                while (last < run.last && !axis_.GapBefore(last + 1)) ++last;
                paintCell(first, last, run.state);
                first = last + 1;
            }
        }
        painter.restore();
    }
    painter.setPen(QColor::fromRgb(kFrameColour));
    painter.drawRect(layout.lanes);
}
