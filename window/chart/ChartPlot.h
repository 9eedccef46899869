#pragma once

#include "frame/ChannelTable.h"
#include "window/chart/FrameAxis.h"
#include "window/chart/NiceScale.h"
#include "window/chart/StatusLanes.h"
#include "window/chart/TimedFrame.h"
#include "window/chart/UnitPanels.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>

class Module1;
class QPainter;

// What the chart window draws, apart from any widget: the ticked channels in
// one panel per unit, stacked over one frame axis, the status items as lanes
// of coloured cells below them, and a marker at one frame. A point whose
// field the decoder was in doubt about gets a ring in DoubtLook's colour, and
// its panel's legend says what the ring means. It paints onto any
// QPainter at any size, so the window, a PNG and an SVG come out alike; the
// widget around it adds only the mouse.
class ChartPlot {
public:
    // The marker's colour, kept out of the series' and lanes' colours.
    static constexpr QRgb kMarkerColour = 0xd00000;

    // Where the parts of the chart lie for one size of picture.
    struct Layout {
        QRectF plot;           // the horizontal extent of the data, and the whole height
        QList<QRectF> panels;  // one per UnitPanel
        QRectF lanes;          // empty while the lanes are hidden
        double laneHeight = 0;
        double axisTop = 0;  // where the frame axis labels start
        double width = 0;    // of the whole picture
    };

    // What lies under a place of the picture: a point of a series (channel set)
    // or a cell of a status lane (lane set), and the frame it belongs to.
    struct Hit {
        int slot = 0;  // 0: nothing there
        int channel = -1;
        int lane = -1;
    };

    explicit ChartPlot(QChar decimalSeparator);

    // Takes the frames, their values and status words from the store. Keeps
    // the ticked channels, the lanes, the marker, and a zoomed view (a view of
    // all frames stays one).
    void SetData(const Module1& store);
    // Takes frames read from the archive instead, in time order, on a
    // timeline (FrameAxis::Timeline) with its gaps; the rest as SetData.
    void SetTimeline(const QList<TimedFrame>& frames);
    void SetChannels(const QList<int>& channels);
    const QList<int>& Channels() const { return channels_; }
    const QList<UnitPanel>& Panels() const { return panels_; }
    void SetLanesShown(bool shown) { lanesShown_ = shown; }
    bool LanesShown() const { return lanesShown_; }
    void SetMarker(int slot) { marker_ = slot; }
    int Marker() const { return marker_; }
    void SetFont(const QFont& font) { font_ = font; }

    const FrameAxis& Axis() const { return axis_; }
    const std::array<StatusLane, StatusTable::kCount>& Lanes() const { return lanes_; }
    double Value(int channel, int slot) const;
    // Whether the reading of the frame in `slot` was in doubt about the field
    // of `channel` (DoubtfulFields).
    bool InDoubt(int channel, int slot) const;
    // The value scale of panel `i` of Panels().
    NiceScale PanelScale(int i) const { return scales_.value(i, NiceScale{0, 1, 2}); }

    // The part of the frame axis in view; zooming and panning keep it inside
    // the whole axis and no narrower than its MinSpan.
    double ViewLow() const { return viewLow_; }
    double ViewHigh() const { return viewHigh_; }
    void SetView(double low, double high);
    void ShowAll() { SetView(axis_.Low(), axis_.High()); }
    // Narrows (factor < 1) or widens the view about the frame-axis place
    // under pixel column `x`, which stays where it is.
    void ZoomAt(double x, double factor, QSize size);
    // Moves the view by `pixels` columns: positive shows earlier frames.
    void PanBy(double pixels, QSize size);

    Layout LayoutFor(QSize size) const;
    double ToPixel(double x, const Layout& layout) const;
    double FromPixel(double px, const Layout& layout) const;
    // Where the point of `channel` at `slot` is drawn; null where the channel
    // is not ticked or the slot holds no frame.
    QPointF PointAt(int channel, int slot, QSize size) const;

    Hit HitAt(QPointF pos, QSize size) const;
    // The readout for a hit: the frame caption, then the channel's value and
    // unit or the lane's state text, and a line saying so where the reading
    // was in doubt about it. Empty for no hit.
    QString Readout(const Hit& hit) const;

    void Paint(QPainter& painter, QSize size) const;

private:
    using BeaconAt = std::function<const tBeacon&(int slot)>;
    using DoubtAt = std::function<unsigned(int slot)>;
    // The axis and, from slot 1 to its count, the frames' values, lanes and
    // fields in doubt.
    void Take(FrameAxis axis, const BeaconAt& beaconAt, const DoubtAt& doubtAt);
    // Whether a frame of the whole axis has a field of panel `i` in doubt.
    bool PanelHasDoubt(int i) const;
    double LeftMargin() const;
    QPointF PointIn(const Layout& layout, int panel, int channel, int slot) const;
    // The part of a panel its value scale spans: all but the legend's strip
    // at the top, so the legend never covers a point.
    QRectF ValueRect(const Layout& layout, int panel) const;
    void PaintPanel(QPainter& painter, const Layout& layout, int i) const;
    void PaintLanes(QPainter& painter, const Layout& layout) const;
    void PaintAxis(QPainter& painter, const Layout& layout) const;
    void UpdateScales();

    QChar separator_;
    QFont font_;
    FrameAxis axis_;
    std::array<QList<double>, ChannelTable::kCount> values_;  // per channel, per slot from 1
    // What the main window's value box shows for each value: the readout
    // gives the same figures, not the plotted double's 15 digits.
    std::array<QStringList, ChannelTable::kCount> texts_;
    std::array<StatusLane, StatusTable::kCount> lanes_;
    QList<unsigned> doubts_;  // per slot from 1: the DoubtfulFields mask
    QList<int> channels_;
    QList<UnitPanel> panels_;
    QList<NiceScale> scales_;
    bool lanesShown_ = true;
    int marker_ = 0;
    double viewLow_ = 0;
    double viewHigh_ = 1;
};
