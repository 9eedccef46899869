#include "frame/DecodeLine.h"

#include "frame/FrameFormat.h"
#include "frame/Module1.h"

LineKind DecodeLine(Module1& store, QStringView line) {
    store.CurrentLine = FrameFormat::Normalize(line);
    if (!FrameFormat::IsFrameLine(store.CurrentLine)) return LineKind::NotAFrame;
    if (store.BeaconCount >= Module1::kCapacity) return LineKind::PassedOver;
    ++store.BeaconCount;
    store.Beacon(store.BeaconCount) = FrameFormat::Decode(store.CurrentLine);
    // A line alone tells nothing of how sure its reading was.
    store.SetConfidence(store.BeaconCount, {});
    return LineKind::Stored;
}
