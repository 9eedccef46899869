#pragma once

#include "window/chart/ChartPlot.h"

#include <QPoint>
#include <QWidget>

// The chart window's drawing area: paints a ChartPlot at the widget's size and
// gives it the mouse. The wheel zooms the frame axis about the pointer, a drag
// pans it, a click near a point (or on a status cell) names its frame, and the
// pointer resting near one shows its readout.
class ChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ChartCanvas(QChar decimalSeparator, QWidget* parent = nullptr);

    ChartPlot& Plot() { return plot_; }
    const ChartPlot& Plot() const { return plot_; }

    // The readout for the place `pos` of the widget; empty over no point.
    QString ReadoutAt(QPoint pos) const;

signals:
    void FrameClicked(int slot);
    // The visible part of the frame axis changed by the mouse.
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShowReadout(QPoint pos, QPoint globalPos);

    ChartPlot plot_;
    QPoint pressedAt_;
    double lastDragX_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};
