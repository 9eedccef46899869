#pragma once

// A value axis with short, round tick labels: [low, high] in whole multiples of
// a 1-2-2.5-5 step, `ticks` labels from low to high inclusive.
struct NiceScale {
    double low;
    double high;
    int ticks;

    // The scale for data spanning [lowest, highest]: a margin either side (a
    // flat range opened so a constant series still shows), then widened to
    // round steps giving at most six intervals. Ranges near the ends of the
    // double range keep their margin but are not rounded.
    static NiceScale ForData(double lowest, double highest);
};
