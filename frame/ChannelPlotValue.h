#pragma once

#include "frame/tBeacon.h"

// The value the chart plots for one frame on channel 0..10 (the channel
// selectors' order): the calibrated double at full precision, or for the
// uplink command (5) and status word (6) the decimal reading of the raw text.
// Any other channel gives 0.
double ChannelPlotValue(const tBeacon& beacon, int channel);
