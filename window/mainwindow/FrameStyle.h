#pragma once

#include <QProxyStyle>

// The window's style for its group frames: the style's frame line, without
// the darker fill some styles (Fusion) lay inside it, so a frame shows the
// window's own grey like the controls around it.
class FrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Draws like the style named `key` (a QStyleFactory key) otherwise.
    explicit FrameStyle(const QString& key);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
