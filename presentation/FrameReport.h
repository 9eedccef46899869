#pragma once

#include "decoding/tBeacon.h"

#include <QChar>
#include <QString>

// The 13-line report block of a frame, composed from the texts the window
// would show for it, without a window: what the batch decoder writes, byte for
// byte the same as the info file after the window has shown the frame.
QString FrameReport(const tBeacon& frame, QChar decimalSeparator);
