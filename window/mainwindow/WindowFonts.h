#pragma once

#include <QFont>

// The window's fonts, chosen here rather than taken from the desktop so the
// fixed layout never clips a caption. Liberation Sans has the widths of Arial,
// a little wider than the classic 8 pt dialog font, and every caption, value
// and status text still fits its box at 11 px; Liberation Mono stands in for
// Courier with the same widths as Courier New. Both come with the Debian
// package fonts-liberation.
namespace WindowFonts {

inline constexpr const char* kSansFamily = "Liberation Sans";
inline constexpr const char* kMonoFamily = "Liberation Mono";
// Large titles: the wider Liberation Sans would run the Info dialog's title
// under its picture, where the classic font ended just before it.
inline constexpr const char* kNarrowFamily = "Liberation Sans Narrow";

QFont Regular();    // 8.25 pt: labels, boxes, buttons, menus
QFont Bold();       // 8.25 pt bold: frame captions
QFont FrameText();  // 12 pt bold: the frame text box
QFont PasteBox();   // 9.75 pt monospaced: the paste box
QFont Title();      // 13.5 pt narrow: the Info dialog's title

}  // namespace WindowFonts
