#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class ChartPlot;

// Pictures of a chart for a report: drawn by the same ChartPlot as the window,
// at any size, into memory first so a file is only ever written whole.
namespace ChartPicture {

QImage Image(const ChartPlot& plot, QSize size);
QByteArray Png(const ChartPlot& plot, QSize size);
QByteArray Svg(const ChartPlot& plot, QSize size);

// Writes the picture to `path`, as SVG where the name ends in ".svg" and as
// PNG where it ends in ".png" (either case), replacing any file there whole
// (ReplaceFile): the caller has asked the operator first. Returns an empty
// string on success, otherwise the reason, ready to show.
QString Save(const ChartPlot& plot, const QString& path, QSize size);

}  // namespace ChartPicture
