#pragma once

#include "frame/StatusTexts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class Module1;
struct tBeacon;

// A stretch of frames over which one status item keeps one state.
struct StatusRun {
    int first = 0;  // first slot of the stretch
    int last = 0;   // last slot, inclusive
    int state = 0;  // index into StatusLane::states
};

// One status item over the frames of the store: its possible state texts (the
// item's cases in table order, then the "???" fallback) and the runs of equal
// state from slot 1 to BeaconCount, touching end to end.
struct StatusLane {
    QString name;  // the item's label caption, trimmed
    QStringList states;
    QList<StatusRun> runs;

    // The state index in force at `slot`; -1 outside the runs.
    int StateAt(int slot) const;
};

// The eleven status items, in table order, over the store's frames: the
// status word of each frame read as the window's status boxes read it.
std::array<StatusLane, StatusTable::kCount> MakeStatusLanes(const Module1& store);
// The same over `count` frames, slot 1..count given by `beaconAt`.
std::array<StatusLane, StatusTable::kCount>
MakeStatusLanes(int count, const std::function<const tBeacon&(int slot)>& beaconAt);
