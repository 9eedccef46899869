#pragma once

#include <cstdint>

class FrameDisplay;
class Module1;

// Names channel `k` (0..10) and its unit in the chart's caption, then, when the
// store holds frames, shows the channel's series on the chart: one row per
// frame 1..BeaconCount, its value to 15 significant digits, labelled with the
// frame number. With no frame stored the chart keeps what it showed.
void PlotChannel(FrameDisplay& display, const Module1& store, std::int16_t k);
