#pragma once

#include <QString>

class Module1;

// The navigator's text for slot `value`: "#value / count". While the store
// holds origins (a followed log), the frames' numbers in the log instead: the
// frame at `value` and the newest one.
QString PositionText(const Module1& store, int value);
