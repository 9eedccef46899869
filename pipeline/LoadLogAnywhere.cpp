#include "pipeline/LoadLogAnywhere.h"

#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "reading/FrameFinder.h"

LoadResult LoadLogAnywhere(Module1& store, QIODevice& log, const QString& infoPath) {
    LoadResult result;
    // Decode into a copy so that a read error half-way leaves the store as it was.
    Module1 loaded = store;
    loaded.InfoPath = infoPath;
    loaded.BeaconCount = 0;
    loaded.HasOrigins = true;
    FrameFinder::Handlers handlers;
    handlers.onFrame = [&](QStringView frame, const FrameOrigin& origin) {
        // Past the store's capacity frames are only counted.
        if (loaded.BeaconCount >= Module1::kCapacity) {
            ++result.passedOver;
            return;
        }
        ++loaded.BeaconCount;
        loaded.CurrentLine = frame.toString();
        loaded.Beacon(loaded.BeaconCount) = FrameFormat::Decode(frame);
        loaded.Origin(loaded.BeaconCount) = origin;
    };
    handlers.onNearMiss = [&](const NearMiss& nearMiss) {
        if (result.nearMisses.size() < LoadResult::kMaxNearMisses) result.nearMisses.append(nearMiss);
        ++result.nearMissCount;
    };
    FrameFinder finder;
    if (!finder.Scan(log, handlers)) {
        LoadResult failed;
        failed.error = finder.ErrorString();
        return failed;
    }
    store = std::move(loaded);
    return result;
}
