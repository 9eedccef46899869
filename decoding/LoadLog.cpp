#include "decoding/LoadLog.h"

#include "decoding/DecodeLine.h"
#include "decoding/LogScanner.h"
#include "decoding/Module1.h"

LoadResult LoadLog(Module1& store, QIODevice& log, const QString& infoPath) {
    LoadResult result;
    // Decode into a copy so that a read error half-way leaves the store as it was.
    Module1 loaded = store;
    loaded.InfoPath = infoPath;
    loaded.BeaconCount = 0;
    loaded.HasOrigins = false;  // the plain rule knows no origins
    LogScanner scanner;
    const bool read = scanner.Scan(log, [&](QStringView frameLine) {
        // Past the store's capacity frames are only counted.
        if (loaded.BeaconCount < Module1::kCapacity) DecodeLine(loaded, frameLine);
        else ++result.passedOver;
    });
    if (!read) {
        result.error = scanner.ErrorString();
        result.passedOver = 0;
        return result;
    }
    store = std::move(loaded);
    return result;
}
