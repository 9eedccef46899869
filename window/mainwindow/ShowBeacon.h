#pragma once

#include <QString>
#include <cstdint>

class FrameDisplay;
class Module1;

// Puts slot `n` of the store on the display: the eleven value boxes, the frame
// text, the eleven status boxes, all from the frame's view, and the fields its
// reading was in doubt about (from the slot's confidence); then rewrites the
// info file at store.InfoPath with the report of that same view, so the report
// always matches the display. A slot number outside 1..200 shows an empty
// record rather than failing.
//
// Returns why the info file could not be written, or an empty string; the
// display is told the same (the window's note shows it until a later write
// succeeds).
QString ShowBeacon(FrameDisplay& display, const Module1& store, std::int16_t n);
