/*
 * Always shows channel k's caption, but shows its rows only when the store holds at least one
 * beacon.
 */
#include "window/PlotChannel.h"

#include "decoding/Module1.h"
#include "presentation/ChannelSeries.h"
#include "window/FrameDisplay.h"

void PlotChannel(FrameDisplay& display, const Module1& store, std::int16_t k) {
    const ChannelSeries series = MakeChannelSeries(store, k);
    display.ShowChannelCaption(series.caption);
    if (store.BeaconCount <= 0) return;
    display.ShowChannelRows(series);
}
