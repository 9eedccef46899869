/*
 * Paints a ChartPlot over the whole widget and turns mouse and font events into calls on it.
 * Press, move and release share pressedAt_, lastDragX_, pressed_ and dragging_. A left press arms
 * them, and movement past kClickSlack turns it into a pan. A release that never dragged becomes a
 * click on whatever frame the plot's HitAt finds. Wheel zooms and drags emit ViewChanged after the
 * plot's view moves. Tooltip events and hovering near a point show the plot's readout.
 */
#include "window/chart/ChartCanvas.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace {

// A press that moves no further than this is a click, not a drag.
constexpr int kClickSlack = 4;
// One notch of the wheel (120 units) narrows the view to this share.
constexpr double kZoomPerNotch = 0.8;

}  // namespace

ChartCanvas::ChartCanvas(QChar decimalSeparator, QWidget* parent) : QWidget(parent), plot_(decimalSeparator) {
    setMouseTracking(true);
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The plot paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The plot measures its margins and lanes with this font, so it is handed over here and again
    // on each FontChange.
    plot_.SetFont(font());
}

QString ChartCanvas::ReadoutAt(QPoint pos) const { return plot_.Readout(plot_.HitAt(pos, size())); }

void ChartCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    plot_.Paint(painter, size());
}

void ChartCanvas::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        plot_.SetFont(font());
        update();
    }
}

void ChartCanvas::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units; pow(0.8, notches) gives 0.8 for a notch up (narrower) and 1.25 for a
    // notch down (wider), and fractions of a notch from fine wheels give factors in between.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    plot_.ZoomAt(event->position().x(), std::pow(kZoomPerNotch, notches), size());
    update();
    emit ViewChanged();
    event->accept();
}

void ChartCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    dragging_ = false;
    pressedAt_ = event->position().toPoint();
    lastDragX_ = event->position().x();
}

void ChartCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Once dragging, the pan goes on even if the pointer comes back within the slack.
    if (pressed_ && (dragging_ || (at - pressedAt_).manhattanLength() > kClickSlack)) {
        dragging_ = true;
        // Pans by the movement since the previous event, not since the press, so the view follows
        // the pointer step by step.
        plot_.PanBy(event->position().x() - lastDragX_, size());
        lastDragX_ = event->position().x();
        update();
        emit ViewChanged();
        return;
    }
    // Near a point the readout shows at once and follows from point to point.
    if (plot_.HitAt(at, size()).slot > 0) ShowReadout(at, event->globalPosition().toPoint());
}

void ChartCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // Other buttons, and a left release with no left press seen, go to QWidget unchanged.
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    // A drag ends with no click.
    if (dragging_) return;
    const int slot = plot_.HitAt(event->position(), size()).slot;
    // A slot above 0 means a point or a status cell was hit; an empty Hit has slot 0.
    if (slot > 0) emit FrameClicked(slot);
}

bool ChartCanvas::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowReadout(help->pos(), help->globalPos());
        // Consuming the tooltip event keeps QWidget from showing its own tooltip instead.
        return true;
    }
    return QWidget::event(event);
}

void ChartCanvas::ShowReadout(QPoint pos, QPoint globalPos) {
    const QString text = ReadoutAt(pos);
    // An empty readout hides any tooltip still showing, so it does not linger away from a point.
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(globalPos, text, this);
}
