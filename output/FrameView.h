#pragma once

#include "frame/ChannelTable.h"
#include "frame/StatusTexts.h"
#include "frame/tBeacon.h"

#include <QChar>
#include <QString>
#include <array>

// The 23 texts the window shows for one frame: the eleven channel values in
// the channel table's order, the frame regrouped into its fields, and the
// eleven status texts. The window puts them on its boxes and the report is
// made from them, so the two cannot differ.
struct FrameView {
    std::array<QString, ChannelTable::kCount> values;
    QString frameText;
    std::array<QString, StatusTable::kCount> statusTexts;
};

// The view of `frame`, numbers with `decimalSeparator`.
FrameView MakeFrameView(const tBeacon& frame, QChar decimalSeparator);
