#include "window/chart/StatusLanes.h"

#include "frame/Module1.h"

#include <algorithm>

int StatusLane::StateAt(int slot) const {
    // Runs are sorted and touch, so the first one ending at or after the slot
    // holds it when any does.
    const auto run = std::lower_bound(runs.cbegin(), runs.cend(), slot,
                                      [](const StatusRun& r, int s) { return r.last < s; });
    return run != runs.cend() && run->first <= slot ? run->state : -1;
}

std::array<StatusLane, StatusTable::kCount> MakeStatusLanes(const Module1& store) {
    return MakeStatusLanes(store.BeaconCount,
                           [&store](int slot) -> const tBeacon& { return store.Beacon(slot); });
}

std::array<StatusLane, StatusTable::kCount>
MakeStatusLanes(int count, const std::function<const tBeacon&(int slot)>& beaconAt) {
    std::array<StatusLane, StatusTable::kCount> lanes;
    for (int j = 0; j < StatusTable::kCount; ++j) {
        const StatusTable::Item& item = StatusTable::Items()[static_cast<std::size_t>(j)];
        StatusLane& lane = lanes[static_cast<std::size_t>(j)];
        lane.name = item.name.trimmed().toString();
        for (const StatusTable::Case& c : item.cases) lane.states.append(c.text.toString());
        lane.states.append(StatusTable::kFallback.toString());
    }
    for (int slot = 1; slot <= count; ++slot) {
        // The same texts the status boxes show, so a lane never disagrees
        // with the window; the text's place among the states picks the colour.
        const auto texts = StatusTexts(beaconAt(slot).StatusWord);
        for (int j = 0; j < StatusTable::kCount; ++j) {
            StatusLane& lane = lanes[static_cast<std::size_t>(j)];
            const int state = static_cast<int>(lane.states.indexOf(texts[static_cast<std::size_t>(j)]));
            if (!lane.runs.isEmpty() && lane.runs.back().state == state) lane.runs.back().last = slot;
            else lane.runs.append({slot, slot, state});
        }
    }
    return lanes;
}
