#pragma once

#include <QRgb>
#include <QStringView>

// How the window shows that the decoder was in doubt about a field
// (DoubtfulFields): the frame display's value boxes and the chart window's
// points alike, so the operator learns one look.
namespace DoubtLook {

// Dark orange: readable on white and on the status boxes' light yellow, and
// apart from the chart's red marker.
inline constexpr QRgb kColour = 0xc04000;

// What a value in doubt says when pointed at.
inline constexpr QStringView kValueNote =
    u"In doubt: the decoder was not sure of this field, so its value may be wrong.";
// What a status read from a status word in doubt says.
inline constexpr QStringView kStatusNote =
    u"In doubt: the decoder was not sure of the status word, so this status may be wrong.";

}  // namespace DoubtLook
