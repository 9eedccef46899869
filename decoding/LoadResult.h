#pragma once

#include <QString>

// What a load tells its caller besides what it put into the store.
struct LoadResult {
    // Why the input could not be read; the load then changed nothing at all.
    QString error;
    // Frames found after the store was full (it keeps the first 200).
    int passedOver = 0;

    bool ok() const { return error.isEmpty(); }
};
