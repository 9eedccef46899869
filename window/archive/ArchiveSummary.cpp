/*
 * Decodes each frame's text and compares its plotted channel values to find, per channel, the
 * indexes of the least and greatest frames, and gives every channel the same latest index.
 */
#include "window/archive/ArchiveSummary.h"

#include "frame/ChannelPlotValue.h"
#include "frame/FrameFormat.h"

ArchiveSummary ArchiveSummary::Of(const QList<ArchivedFrame>& frames) {
    ArchiveSummary summary;
    int latest = static_cast<int>(frames.size()) - 1;
    while (latest > 0 && !frames[latest].origin.time.isValid()) --latest;
    // If frame 0 has no time either, then no frame has one, so latest falls back to the last
    // frame. Three untimed frames give 2; only frame 0 timed gives 0.
    if (latest >= 0 && !frames[latest].origin.time.isValid()) latest = static_cast<int>(frames.size()) - 1;

    std::array<double, ChannelTable::kCount> least{};
    std::array<double, ChannelTable::kCount> greatest{};
    for (int i = 0; i < frames.size(); ++i) {
        const tBeacon beacon = FrameFormat::Decode(frames[i].text);
        for (std::size_t k = 0; k < ChannelTable::kCount; ++k) {
            const double value = ChannelPlotValue(beacon, static_cast<int>(k));
            Channel& channel = summary.channels[k];
            // Strict comparisons keep the first of equal values. An index of -1 marks a channel
            // not yet set, so the first frame always sets it.
            if (channel.least < 0 || value < least[k]) channel.least = i, least[k] = value;
            if (channel.greatest < 0 || value > greatest[k]) channel.greatest = i, greatest[k] = value;
        }
    }
    for (Channel& channel : summary.channels) channel.latest = latest;
    return summary;
}
