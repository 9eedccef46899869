#pragma once

#include <QStringView>

class Module1;

enum class LineKind { NotAFrame, Stored, PassedOver };

// Normalises one line of input into CurrentLine and, if it is a frame line,
// stores it as the next frame. A frame that finds the store full is passed
// over; the loader counts those and tells its caller.
LineKind DecodeLine(Module1& store, QStringView line);
