#pragma once

#include <QRect>

// The layout is drawn in twips, 15 to a pixel at 96 dots per inch. The windows
// keep those pixel sizes on every screen, so the conversion is fixed.
constexpr int Twips(int twips) { return twips / 15; }

// A place and size given in twips, in pixels.
constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

// Font sizes in points at the same 96 dots per inch: 8.25 pt is 11 px.
constexpr int PointsToPixels(double points) { return static_cast<int>(points * 96.0 / 72.0 + 0.5); }
