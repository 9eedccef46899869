#include "window/mainwindow/WindowFonts.h"

#include "window/mainwindow/Twips.h"

namespace WindowFonts {
namespace {

QFont Make(const char* family, double points, bool bold, QFont::StyleHint hint) {
    QFont font(QString::fromLatin1(family));
    // Pixel sizes: the layout is in pixels, so the text must not grow with a
    // desktop's dots-per-inch setting either.
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    font.setStyleHint(hint);
    return font;
}

}  // namespace

QFont Regular() { return Make(kSansFamily, 8.25, false, QFont::SansSerif); }
QFont Bold() { return Make(kSansFamily, 8.25, true, QFont::SansSerif); }
QFont FrameText() { return Make(kSansFamily, 12, true, QFont::SansSerif); }
QFont PasteBox() { return Make(kMonoFamily, 9.75, false, QFont::TypeWriter); }
QFont Title() { return Make(kNarrowFamily, 13.5, false, QFont::SansSerif); }

}  // namespace WindowFonts
