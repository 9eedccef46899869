#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Module1;

// What the chart shows for channel k over the frames of the last load: the
// caption (channel name, two blanks, the unit in brackets, both as the
// window's labels show them, trailing blanks included) and one row per frame
// 1..BeaconCount, valued by the channel's plot rule to 15 significant digits,
// labelled with the frame number (its number in the log while the store holds
// origins).
struct ChannelSeries {
    QString caption;
    QList<double> values;
    QStringList labels;
};

// Channel `k` is 0..10; the store may hold no frame (no rows).
ChannelSeries MakeChannelSeries(const Module1& store, int k);
