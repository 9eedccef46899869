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
class FrameAxis {
public:
    struct Tick {
        double x;
        QString label;
    };

    FrameAxis() = default;
    explicit FrameAxis(const Module1& store);

    int Count() const { return static_cast<int>(xs_.size()); }
    bool IsTime() const { return isTime_; }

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
    QString TimeText(int slot) const;  // "12:01:07 UTC", or empty

    // Labelled ticks inside [low, high], at most `maxTicks` of them, at round
    // steps: whole frame counts (1, 2, 5, 10, ...) or clock times (1 s, 2 s,
    // 5 s, ... 1 h).
    QList<Tick> Ticks(double low, double high, int maxTicks) const;

private:
    QList<double> xs_;
    QList<qint64> numbers_;  // log numbers, 0 where unknown
    QList<QDateTime> times_;
    bool isTime_ = false;
    QDateTime start_;
    double low_ = 0;
    double high_ = 1;
    double minSpan_ = 1;
};
