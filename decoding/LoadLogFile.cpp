#include "decoding/LoadLogFile.h"

#include "decoding/DecodeLine.h"
#include "decoding/InfoHeader.h"
#include "decoding/InfoPath.h"
#include "decoding/LogScanner.h"
#include "decoding/Module1.h"
#include "decoding/OpenLog.h"

#include <QFile>

LoadResult LoadLogFile(Module1& store, const QString& path) {
    LoadResult result;
    QFile log(path);
    result.error = OpenLog(log);
    if (!result.ok()) return result;

    // Decode into a copy so that a read error half-way leaves the store as it was.
    Module1 loaded = store;
    loaded.InfoPath = InfoPathForLog(path);
    loaded.BeaconCount = 0;
    LogScanner scanner;
    const bool read = scanner.Scan(log, [&](QStringView frameLine) {
        // Past the store's capacity frames are only counted.
        if (loaded.BeaconCount < Module1::kCapacity) DecodeLine(loaded, frameLine);
        else ++result.passedOver;
    });
    log.close();
    if (!read) {
        result.error = scanner.ErrorString();
        result.passedOver = 0;
        return result;
    }

    result.infoError = WriteInfoHeader(loaded.InfoPath);
    store = std::move(loaded);
    return result;
}
