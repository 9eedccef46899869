/*
 * Renders a ChartPlot off screen as a QImage, PNG bytes or SVG bytes at a requested size. Save
 * chooses the format by the path's extension and passes the whole byte array to ReplaceFile, and
 * only once drawing has produced bytes.
 */
#include "window/chart/ChartPicture.h"

#include "platform/ReplaceFile.h"
#include "window/chart/ChartPlot.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

namespace ChartPicture {

QImage Image(const ChartPlot& plot, QSize size) {
    // The image is not filled first; Paint covers every pixel, as the canvas relies on too.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    plot.Paint(painter, size);
    return image;
}

QByteArray Png(const ChartPlot& plot, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The PNG is encoded into the QBuffer, so bytes holds the whole file.
    Image(plot, size).save(&buffer, "PNG");
    return bytes;
}

QByteArray Svg(const ChartPlot& plot, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // With the view box equal to the size, one SVG unit is one pixel of the plot's layout.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // The resolution of the PNG and of a QImage, so text comes out the same
    // size in both.
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("ZORV-I telemetry"));
    QPainter painter(&generator);
    plot.Paint(painter, size);
    // Ending the painter finishes the SVG in the buffer before bytes is returned.
    painter.end();
    return bytes;
}

QString Save(const ChartPlot& plot, const QString& path, QSize size) {
    // Checked before any drawing: a zero-area picture cannot be drawn.
    if (size.isEmpty()) return QStringLiteral("The picture has no size");
    QByteArray bytes;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) bytes = Svg(plot, size);
    else if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) bytes = Png(plot, size);
    else return QStringLiteral("The file name must end in .png or .svg");
    // No bytes means drawing or encoding failed; the file on disk is left alone.
    if (bytes.isEmpty()) return QStringLiteral("The picture could not be drawn");
    return ReplaceFile(path, bytes);
}

}  // namespace ChartPicture
