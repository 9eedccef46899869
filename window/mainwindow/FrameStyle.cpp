#include "window/mainwindow/FrameStyle.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>

FrameStyle::FrameStyle(const QString& key) : QProxyStyle(key) {}

void FrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    if (element != PE_FrameGroupBox || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame is drawn aside first. Its fill is one even colour, the one at
    // its centre; those pixels are left out and the rest (the frame line and
    // its shading) is laid on the window.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage frame(option->rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    {
        QPainter aside(&frame);
        aside.translate(-option->rect.topLeft());
        QProxyStyle::drawPrimitive(element, option, &aside, widget);
    }
    const QRgb fill = frame.pixel(frame.width() / 2, frame.height() / 2);
    if (qAlpha(fill) != 0) {
        for (int y = 0; y < frame.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                if (line[x] == fill) line[x] = 0;
        }
    }
    painter->drawImage(option->rect.topLeft(), frame);
}
