/*
 * Caption first, rows only when frames are stored, so an empty store renames the chart and leaves
 * its old rows.
 */
#include "window/mainwindow/PlotChannel.h"

#include "frame/Module1.h"
#include "window/chart/ChannelSeries.h"
#include "window/mainwindow/FrameDisplay.h"

void PlotChannel(FrameDisplay& display, const Module1& store, std::int16_t k) {
    const ChannelSeries series = MakeChannelSeries(store, k);
    display.ShowChannelCaption(series.caption);
    if (store.BeaconCount <= 0) return;
    display.ShowChannelRows(series);
}
