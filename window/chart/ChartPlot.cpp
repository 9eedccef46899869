/*
 * Caches, for every frame slot on a FrameAxis, each channel's plot value and display text, the
 * status lanes and the doubt masks. SetData and SetTimeline both feed Take, which rebuilds these
 * caches and the panel scales, then keeps or resets the view [viewLow_, viewHigh_]. SetChannels
 * groups channels into unit panels. LayoutFor splits a widget size into a left margin, panels,
 * lanes and an axis strip. ToPixel, FromPixel and PointIn map between view coordinates and that
 * layout. HitAt and Readout use the same layout, so the pointer finds what was drawn. Slots are
 * 1-based, so every list is indexed slot - 1.
 */
#include "window/chart/ChartPlot.h"

#include "frame/ChannelPlotValue.h"
#include "frame/ChannelTable.h"
#include "frame/DoubtfulFields.h"
#include "frame/Module1.h"
#include "platform/NumberText.h"
#include "window/chart/DoubtLook.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kTop = 4;
constexpr double kRight = 14;
constexpr double kPanelGap = 8;
// A point answers the pointer within this many pixels of its centre.
constexpr double kNearPoint = 8;

QString ChannelName(int k) {
    return ChannelTable::kChannels[static_cast<std::size_t>(k)].name.trimmed().toString();
}

}  // namespace

ChartPlot::ChartPlot(QChar decimalSeparator) : separator_(decimalSeparator) {}

void ChartPlot::SetData(const Module1& store) {
    // The lambdas hold the store by reference; Take uses them only while it runs.
    Take(
        FrameAxis(store), [&store](int slot) -> const tBeacon& { return store.Beacon(slot); },
        [&store](int slot) { return DoubtfulFields::Mask(store.Confidence(slot)); });
}

void ChartPlot::SetTimeline(const QList<TimedFrame>& frames) {
    QList<QDateTime> times;
    times.reserve(frames.size());
    for (const TimedFrame& frame : frames) times.append(frame.time);
    Take(
        FrameAxis::Timeline(times), [&frames](int slot) -> const tBeacon& { return frames[slot - 1].beacon; },
        [&frames](int slot) { return frames[slot - 1].doubtful; });
    // Another range of the archive: its whole span.
    ShowAll();
}

void ChartPlot::Take(FrameAxis axis, const BeaconAt& beaconAt, const DoubtAt& doubtAt) {
    // Measured against the old axis before it is replaced: with frames 1..10 all in view, adding
    // an eleventh gives ShowAll, so the view takes it in.
    const bool wasWhole = viewLow_ <= axis_.Low() && viewHigh_ >= axis_.High();
    // Switching between frame-number and time coordinates makes the old view numbers meaningless,
    // so the whole span is shown then.
    const bool wasTime = axis_.IsTime();
    const double low = viewLow_;
    const double high = viewHigh_;
    axis_ = std::move(axis);
    for (int k = 0; k < ChannelTable::kCount; ++k) {
        QList<double>& values = values_[static_cast<std::size_t>(k)];
        QStringList& texts = texts_[static_cast<std::size_t>(k)];
        values.resize(axis_.Count());
        texts.resize(axis_.Count());
        for (int slot = 1; slot <= axis_.Count(); ++slot) {
            values[slot - 1] = ChannelPlotValue(beaconAt(slot), k);
            texts[slot - 1] = ChannelText(beaconAt(slot), k, separator_);
        }
    }
    lanes_ = MakeStatusLanes(axis_.Count(), beaconAt);
    doubts_.resize(axis_.Count());
    for (int slot = 1; slot <= axis_.Count(); ++slot) doubts_[slot - 1] = doubtAt(slot);
    UpdateScales();
    // A frame added while following keeps a zoomed view where it was; a view
    // of all frames grows to take the new one in.
    if (wasWhole || wasTime != axis_.IsTime()) ShowAll();
    else SetView(low, high);
}

void ChartPlot::SetChannels(const QList<int>& channels) {
    panels_ = UnitPanels(channels);
    channels_.clear();
    for (const UnitPanel& panel : panels_) channels_ += panel.channels;
    UpdateScales();
}

// A channel out of range gives 0, and so does a slot out of range, through QList::value.
double ChartPlot::Value(int channel, int slot) const {
    if (channel < 0 || channel >= ChannelTable::kCount) return 0;
    return values_[static_cast<std::size_t>(channel)].value(slot - 1);
}

bool ChartPlot::InDoubt(int channel, int slot) const {
    // A slot without a mask reads as mask 0, which OfChannel is given like any other.
    return DoubtfulFields::OfChannel(doubts_.value(slot - 1), channel);
}

bool ChartPlot::PanelHasDoubt(int i) const {
    for (const unsigned mask : doubts_)
        for (const int k : panels_[i].channels)
            if (DoubtfulFields::OfChannel(mask, k)) return true;
    return false;
}

// Each panel's scale covers all frames, not only those in view, so panning
// never rescales the panel under the operator's eyes.
void ChartPlot::UpdateScales() {
    scales_.clear();
    for (const UnitPanel& panel : panels_) {
        double low = INFINITY;
        double high = -INFINITY;
        for (const int k : panel.channels)
            for (const double v : values_[static_cast<std::size_t>(k)])
                if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
        // A panel with no finite value at all gets the fixed fallback scale instead of ForData.
        scales_.append(low <= high ? NiceScale::ForData(low, high) : NiceScale{0, 1, 2});
    }
}

void ChartPlot::SetView(double low, double high) {
    const double whole = axis_.High() - axis_.Low();
    // The span is held between MinSpan (or the whole axis if that is shorter) and the whole axis,
    // then the low end is shifted to keep the view inside it: on an axis 1..101, asking for
    // 90..120 keeps the span 30 and gives 71..101.
    const double span = std::clamp(high - low, std::min(axis_.MinSpan(), whole), whole);
    viewLow_ = std::clamp(low, axis_.Low(), axis_.High() - span);
    viewHigh_ = viewLow_ + span;
}

void ChartPlot::ZoomAt(double x, double factor, QSize size) {
    const double centre = FromPixel(x, LayoutFor(size));
    // Scales both sides about the frame under the pointer, which stays in place: view 0..100,
    // pointer at 50, factor 0.8 gives 10..90.
    SetView(centre - (centre - viewLow_) * factor, centre + (viewHigh_ - centre) * factor);
}

void ChartPlot::PanBy(double pixels, QSize size) {
    // Pixels become axis units through view span over plot width: a view 200 wide over 400 px
    // moves 20 for a 40 px drag, and dragging right brings earlier frames in.
    const double shift = pixels * (viewHigh_ - viewLow_) / std::max(LayoutFor(size).plot.width(), 1.0);
    SetView(viewLow_ - shift, viewHigh_ - shift);
}

double ChartPlot::LeftMargin() const {
    const QFontMetricsF metrics(font_);
    double widest = 0;
    if (lanesShown_)
        for (const StatusLane& lane : lanes_) widest = std::max(widest, metrics.horizontalAdvance(lane.name));
    for (const NiceScale& scale : scales_)
        for (const double end : {scale.low, scale.high})
            widest =
                std::max(widest, metrics.horizontalAdvance(NumberText::GeneralNumberText(end, separator_)));
    // Room for the widest lane name or scale end label, plus 12 px of padding.
    return widest + 12;
}

ChartPlot::Layout ChartPlot::LayoutFor(QSize size) const {
    const QFontMetricsF metrics(font_);
    Layout layout;
    const double left = LeftMargin();
    // The axis strip at the bottom is one text line plus 6 px.
    layout.axisTop = size.height() - metrics.height() - 6;
    layout.width = size.width();
    layout.plot =
        QRectF(QPointF(left, kTop), QPointF(std::max(left + 1, size.width() - kRight), layout.axisTop));
    double room = layout.plot.height();
    if (lanesShown_) {
        // Lanes take at most their text's height, and never more than about
        // half the picture; the panels share the rest.
        const double share = panels_.isEmpty() ? room : room * 0.45;
        // Each lane is text height plus 4, unless the share divided among StatusTable::kCount
        // lanes is smaller; the lanes sit just above the axis strip.
        layout.laneHeight = std::min(metrics.height() + 4, share / StatusTable::kCount);
        const double height = layout.laneHeight * StatusTable::kCount;
        layout.lanes = QRectF(left, layout.axisTop - height, layout.plot.width(), height);
        room -= height + kPanelGap;
    }
    const auto count = static_cast<double>(panels_.size());
    // Panels split what remains equally, less the gaps between them; max with 1 avoids dividing by
    // zero with no panel.
    const double height = (room - kPanelGap * (count - 1)) / std::max(count, 1.0);
    for (int i = 0; i < panels_.size(); ++i)
        layout.panels.append(QRectF(left, kTop + i * (height + kPanelGap), layout.plot.width(), height));
    return layout;
}

double ChartPlot::ToPixel(double x, const Layout& layout) const {
    return layout.plot.left() + (x - viewLow_) / (viewHigh_ - viewLow_) * layout.plot.width();
}

double ChartPlot::FromPixel(double px, const Layout& layout) const {
    // Guarding the width with 1 keeps the division finite for a degenerate layout.
    return viewLow_ + (px - layout.plot.left()) / std::max(layout.plot.width(), 1.0) * (viewHigh_ - viewLow_);
}

QRectF ChartPlot::ValueRect(const Layout& layout, int panel) const {
    const QRectF& rect = layout.panels[panel];
    // A strip at the top of each panel for its legend, at most a third of the panel, is left out
    // of the value area.
    const double legend = std::min(QFontMetricsF(font_).height() + 6, rect.height() / 3);
    return rect.adjusted(0, legend, 0, 0);
}

QPointF ChartPlot::PointIn(const Layout& layout, int panel, int channel, int slot) const {
    const QRectF rect = ValueRect(layout, panel);
    const NiceScale scale = PanelScale(panel);
    const double y =
        rect.bottom() - (Value(channel, slot) - scale.low) / (scale.high - scale.low) * rect.height();
    return {ToPixel(axis_.X(slot), layout), y};
}

QPointF ChartPlot::PointAt(int channel, int slot, QSize size) const {
    // A slot out of range, or a channel in no panel, gives the default point (0, 0).
    if (slot < 1 || slot > axis_.Count()) return {};
    for (int i = 0; i < panels_.size(); ++i)
        if (panels_[i].channels.contains(channel)) return PointIn(LayoutFor(size), i, channel, slot);
    return {};
}

ChartPlot::Hit ChartPlot::HitAt(QPointF pos, QSize size) const {
    const Layout layout = LayoutFor(size);
    // Nothing to hit without frames or left or right of the plot.
    if (axis_.Count() == 0 || pos.x() < layout.plot.left() || pos.x() > layout.plot.right()) return {};
    if (layout.lanes.contains(pos)) {
        // The lane comes from the row under the pointer, clamped so the bottom edge still counts
        // as the last lane; such a hit has channel -1.
        const int lane = std::min(static_cast<int>((pos.y() - layout.lanes.top()) / layout.laneHeight),
                                  StatusTable::kCount - 1);
        return {axis_.NearestSlot(FromPixel(pos.x(), layout)), -1, lane};
    }
    Hit hit;
    // Squared distances spare a square root; starting at 8² = 64 admits only points within 8 px,
    // and with <= the later of two equally near points wins.
    double nearest = kNearPoint * kNearPoint;
    for (int i = 0; i < panels_.size(); ++i) {
        if (!layout.panels[i].contains(pos)) continue;
        // Only the frames in reach of the pointer's column need measuring.
        const int from = axis_.NearestSlot(FromPixel(pos.x() - kNearPoint, layout));
        const int to = axis_.NearestSlot(FromPixel(pos.x() + kNearPoint, layout));
        for (const int k : panels_[i].channels)
            for (int slot = from; slot <= to; ++slot) {
                const QPointF offset = PointIn(layout, i, k, slot) - pos;
                const double distance = QPointF::dotProduct(offset, offset);
                // Points with a non-finite value can never be hit.
                if (std::isfinite(Value(k, slot)) && distance <= nearest) {
                    nearest = distance;
                    hit = {slot, k, -1};
                }
            }
    }
    return hit;
}

QString ChartPlot::Readout(const Hit& hit) const {
    if (hit.slot < 1 || hit.slot > axis_.Count()) return {};
    // The first line names the frame by the axis's caption.
    const QString caption = axis_.Caption(hit.slot) + u'\n';
    if (hit.lane >= 0) {
        const StatusLane& lane = lanes_[static_cast<std::size_t>(hit.lane)];
        const QString doubt = DoubtfulFields::OfStatus(doubts_.value(hit.slot - 1))
                                  ? u'\n' + DoubtLook::kStatusNote.toString()
                                  : QString();
        // The lane's state name for this frame; QList::value gives an empty name for a state it
        // lacks.
        return caption + lane.name + QStringLiteral(": ") + lane.states.value(lane.StateAt(hit.slot)) + doubt;
    }
    const QString unit =
        ChannelTable::kChannels[static_cast<std::size_t>(hit.channel)].unit.trimmed().toString();
    const QString value = texts_[static_cast<std::size_t>(hit.channel)].value(hit.slot - 1);
    return caption + ChannelName(hit.channel) + QStringLiteral(": ") + value +
           (unit.isEmpty() ? QString() : u' ' + unit) +
           (InDoubt(hit.channel, hit.slot) ? u'\n' + DoubtLook::kValueNote.toString() : QString());
}
