#pragma once

#include "reading/LogScanner.h"

#include <QIODevice>
#include <QString>

// Reads and scans a log on a thread of its own while the caller formats and
// writes the frames found: reading and scanning a log take about as long as
// making its CSV rows, so on two cores the two halves of the work run side by
// side. The frames reach the caller's handler on the caller's thread, in the
// log's order, in batches of kBatchFrames; at most kBatches are in flight, so
// memory stays flat whatever the log's size.
//
// For a log read to its end: a caller that may stop early (one frame asked
// for) or that follows a live input reads with LogScanner itself.
class ScanAhead {
public:
    static constexpr int kBatchFrames = 4096;
    static constexpr int kBatches = 4;

    // Reads `in` to its end (on the second thread: nothing else may use it
    // meanwhile), calling `onFrame` here for every frame line. Returns false
    // when reading fails; ErrorString() then gives the reason, and every frame
    // read before the failure has been handed over.
    bool Scan(QIODevice& in, FrameSink& frames);
    QString ErrorString() const { return scanner_.ErrorString(); }

private:
    LogScanner scanner_;
};
