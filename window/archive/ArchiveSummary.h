#pragma once

#include "frame/ChannelTable.h"
#include "window/archive/ArchivedFrame.h"

#include <QList>
#include <array>

// The latest, least and greatest value of each channel over frames read from
// the archive (in time order, those without a time last), as the indexes of
// the frames that hold them, -1 where none does. Values compare as the chart
// plots them (ChannelPlotValue), so the two stored-text channels go by their
// decimal reading; the first of equal values counts. The latest is the last
// frame with a time, or the last frame when none has one.
struct ArchiveSummary {
    struct Channel {
        int latest = -1;
        int least = -1;
        int greatest = -1;
    };
    std::array<Channel, ChannelTable::kCount> channels;

    static ArchiveSummary Of(const QList<ArchivedFrame>& frames);
};
