/*
 * Normalizes one text line and, if it is a frame and the store has room, decodes it into the next
 * beacon slot. Slots are numbered from 1, and a full store reports PassedOver.
 */
#include "decoding/DecodeLine.h"

#include "decoding/FrameFormat.h"
#include "decoding/Module1.h"

LineKind DecodeLine(Module1& store, QStringView line) {
    store.CurrentLine = FrameFormat::Normalize(line);
    if (!FrameFormat::IsFrameLine(store.CurrentLine)) return LineKind::NotAFrame;
    if (store.BeaconCount >= Module1::kCapacity) return LineKind::PassedOver;
    ++store.BeaconCount;
    store.Beacon(store.BeaconCount) = FrameFormat::Decode(store.CurrentLine);
    return LineKind::Stored;
}
