#include "window/chart/UnitPanels.h"

#include "frame/ChannelTable.h"

#include <algorithm>
#include <array>

QList<UnitPanel> UnitPanels(const QList<int>& ticked) {
    std::array<bool, ChannelTable::kCount> on{};
    for (const int k : ticked)
        if (k >= 0 && k < ChannelTable::kCount) on[static_cast<std::size_t>(k)] = true;
    // Walking the table rather than the ticked list keeps the panels and the
    // series within them in one order, whatever order the boxes were ticked in.
    QList<UnitPanel> panels;
    for (int k = 0; k < ChannelTable::kCount; ++k) {
        if (!on[static_cast<std::size_t>(k)]) continue;
        const QString unit = ChannelTable::kChannels[static_cast<std::size_t>(k)].unit.trimmed().toString();
        auto panel =
            std::find_if(panels.begin(), panels.end(), [&](const UnitPanel& p) { return p.unit == unit; });
        if (panel == panels.end()) panels.append({unit, {k}});
        else panel->channels.append(k);
    }
    return panels;
}
