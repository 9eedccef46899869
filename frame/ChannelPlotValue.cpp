/*
 * Picks a channel's chart value by its table row's Plot kind: the calibrated member, or the raw
 * text's decimal reading.
 */
#include "frame/ChannelPlotValue.h"

#include "frame/ChannelTable.h"
#include "frame/DecimalReading.h"

double ChannelPlotValue(const tBeacon& beacon, int channel) {
    if (channel < 0 || channel >= ChannelTable::kCount) return 0.0;
    const ChannelTable::Channel& c = ChannelTable::kChannels[static_cast<std::size_t>(channel)];
    switch (c.plot) {
    case ChannelTable::Plot::Number: return beacon.*c.number;
    // The raw text is read as decimal, not as hex, so "3E8A" plots as 3 * 10^8.
    case ChannelTable::Plot::DecimalReading: return DecimalReading(beacon.*c.text);
    }
    return 0.0;
}
