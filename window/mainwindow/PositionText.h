#pragma once

#include <QString>

class Module1;

// The navigator's text for slot `value`: "#value / count". While the store
// holds origins (a followed log, or frames found anywhere in a log), the
// frames' numbers in the log instead: the frame at `value` and the newest one;
// and where the frame's time is known, its UTC time of day after three
// blanks: "#3 / 17   22:41:07Z".
QString PositionText(const Module1& store, int value);
