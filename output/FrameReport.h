#pragma once

#include "frame/tBeacon.h"
#include "output/FrameView.h"

#include <QChar>
#include <QString>

// The 13-line report block of a frame view: its frame text, the rule, and a
// row per channel with the channel's name, value and unit beside the status
// item's name and text. The window writes it for the frame on display; the
// batch decoder writes it for every frame, byte for byte the same.
QString FrameReport(const FrameView& view);

// The report of `frame` as the window would show it.
QString FrameReport(const tBeacon& frame, QChar decimalSeparator);
