#pragma once

#include "frame/NearMiss.h"
#include "output/StoreSink.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// What a load tells its caller besides what it put into the store.
struct LoadResult {
    // The most near misses a load lists; the rest are only counted.
    static constexpr int kMaxNearMisses = StoreSink::kMaxNearMisses;

    // Why the input could not be read; the load then changed nothing at all.
    QString error;
    // Frames found after the store was full (it keeps the first 200).
    int passedOver = 0;
    // The find-anywhere load (LoadLog by that rule): its first kMaxNearMisses near
    // misses in the order of the log, and how many it found in all. The plain
    // loads find none.
    QList<NearMiss> nearMisses;
    qint64 nearMissCount = 0;
    // A plain load of a log file that found no frame line: the "ZORV" markers
    // the find-anywhere rule reads in that log (the frames and near misses it
    // finds), which tells the operator the other rule is worth a try. 0 for
    // every other load.
    qint64 anywhereMarkers = 0;

    bool ok() const { return error.isEmpty(); }
};
