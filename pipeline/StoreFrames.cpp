#include "pipeline/StoreFrames.h"

#include "frame/FrameFormat.h"
#include "frame/Module1.h"

void HandStoreFrames(const Module1& store, FrameSink& frames) {
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        // The store keeps the frame text; its blanks out, it is the frame line.
        const QString frameLine = FrameFormat::Normalize(store.Beacon(slot).FrameText);
        FrameOrigin slotOnly;
        slotOnly.number = slot;
        frames.Frame({frameLine, store.HasOrigins ? store.Origin(slot) : slotOnly, store.Confidence(slot)});
    }
}
