#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Module1;

// The horizontal axis shared by every panel of the chart window, taken from
// the store when built. Where the store's origins give every frame a time,
// and the times never run backwards, frames are placed by time (seconds after
// the first frame) so gaps in reception show as gaps; otherwise at their slot
// numbers, one step a frame. Frames are named by their number in the log where
// the store knows it, else by their slot.
//
// A timeline (Timeline) places frames read from the archive at their UTC
// times over days and months: its ticks carry dates, and an interval longer
// than GapLimit is a gap, across which no line is drawn, so the days without
// a pass show as empty stretches.
class FrameAxis {
public:
    struct Tick {
        double x;
        QString label;
    };

    FrameAxis() = default;
    explicit FrameAxis(const Module1& store);
    // Frames at `times`, valid UTC times in order.
    static FrameAxis Timeline(const QList<QDateTime>& times);

    // The longest interval between two frames, in seconds, that is no gap:
    // three times the median of `intervals`, and never less than 30 minutes,
    // so a pass hangs together however sparse its frames, and passes hours
    // or days apart stand apart. Without intervals, 30 minutes.
    static double GapLimit(QList<double> intervals);

    int Count() const { return static_cast<int>(xs_.size()); }
    bool IsTime() const { return isTime_; }
    bool IsTimeline() const { return timeline_; }
    // True where the interval from the frame before `slot` to it is a gap;
    // never on the store's axis.
    bool GapBefore(int slot) const;
    // The room a frame takes either side of its place next to a gap: half the
    // usual interval.
    double HalfStep() const { return halfStep_; }

    // Where slot 1..Count() lies on the axis; 0 for any other slot.
    double X(int slot) const;
    // The slot whose place lies nearest `x`; 0 with no frames.
    int NearestSlot(double x) const;
    // The whole axis with half a frame's room either side, so the first and
    // last points do not sit on the border; 0..1 with no frames.
    double Low() const { return low_; }
    double High() const { return high_; }
    // The narrowest view worth zooming to: about two frames' width.
    double MinSpan() const { return minSpan_; }

    // "Frame N" with the log's number where known, else the slot, then the UTC
    // time where known: "Frame 1234, 12:01:07 UTC". Empty for a slot outside
    // 1..Count(), as are the two texts it is made of.
    QString Caption(int slot) const;
    QString FrameText(int slot) const;
    // "12:01:07 UTC" (on a timeline "2026-12-12 12:01:07 UTC"), or empty.
    QString TimeText(int slot) const;

    // Labelled ticks inside [low, high], at most `maxTicks` of them, at round
    // steps: whole frame counts (1, 2, 5, 10, ...) or clock times (1 s, 2 s,
    // 5 s, ... 1 h); on a timeline up to a year, dated ("12-12 22:00",
    // "2026-12-12") once the step is a minute or more.
    QList<Tick> Ticks(double low, double high, int maxTicks) const;
    // A text as wide as the widest tick label, to space the ticks by.
    QString WidestLabel() const;

private:
    QList<double> xs_;
    QList<qint64> numbers_;  // log numbers, 0 where unknown
    QList<QDateTime> times_;
    QList<bool> gapBefore_;  // timeline only
    bool isTime_ = false;
    bool timeline_ = false;
    QDateTime start_;
    double low_ = 0;
    double high_ = 1;
    double minSpan_ = 1;
    double halfStep_ = 0.5;

    QList<Tick> TimelineTicks(double low, double high, double step) const;
};
