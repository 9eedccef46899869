/*
 * Builds the chart data for one channel from the store. The caption joins the channel table's name
 * and unit. Each frame 1..BeaconCount gives a plot value rounded through 15-digit text and a
 * label.
 */
#include "window/chart/ChannelSeries.h"

#include "frame/ChannelPlotValue.h"
#include "frame/ChannelTable.h"
#include "frame/Module1.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The chart plots what the general number text shows: the value to 15
// significant digits, correctly rounded both ways.
double To15Digits(double value) {
    char text[32];
    // Printing with %.15g and parsing back yields the value the 15-digit text shows: 0.1+0.2,
    // stored as 0.30000000000000004, becomes 0.3.
    std::snprintf(text, sizeof text, "%.15g", value);
    return std::strtod(text, nullptr);
}

}  // namespace

ChannelSeries MakeChannelSeries(const Module1& store, int k) {
    ChannelSeries series;
    const ChannelTable::Channel& channel = ChannelTable::kChannels[static_cast<std::size_t>(k)];
    series.caption =
        channel.name.toString() + QStringLiteral("  [") + channel.unit.toString() + QStringLiteral("]");
    const int count = store.BeaconCount;
    series.values.reserve(count);
    series.labels.reserve(count);
    for (int i = 1; i <= count; ++i) {
        series.values.append(To15Digits(ChannelPlotValue(store.Beacon(i), k)));
        // The log's own frame number when the store holds origins, otherwise the slot number
        // itself.
        series.labels.append(QString::number(store.HasOrigins ? store.Origin(i).number : i));
    }
    return series;
}
