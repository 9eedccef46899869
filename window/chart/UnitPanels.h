#pragma once

#include <QList>
#include <QString>

// One panel of the chart window: the ticked channels that share a unit, and so
// one value scale. Channels of different units never share a panel, so no two
// scales fight over one axis.
struct UnitPanel {
    QString unit;         // the unit as the channel table writes it, blanks trimmed ("" for none)
    QList<int> channels;  // channel indexes 0..10, in table order
};

// The panels for the ticked channels (indexes 0..10, any order, repeats and
// indexes outside the range ignored): one per distinct unit of the channel
// table, in the order of the first ticked channel with that unit.
QList<UnitPanel> UnitPanels(const QList<int>& ticked);
