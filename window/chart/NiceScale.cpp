#include "window/chart/NiceScale.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Adds a margin around [low, high] without overflowing at the ends of the
// double range, and opens a flat range so a constant series still shows.
std::pair<double, double> PaddedRange(double low, double high) {
    constexpr double kMax = std::numeric_limits<double>::max();
    double margin = 0.08 * high - 0.08 * low;
    if (margin == 0) margin = std::max(std::abs(high) * 0.1, 1.0);
    return {std::max(low - margin, -kMax), std::min(high + margin, kMax)};
}

// Widens [low, high] to whole multiples of a 1-2-2.5-5 step giving at most six
// intervals, so the tick labels are short round numbers. Ranges near the ends
// of the double range are left as they are.
NiceScale RoundScale(double low, double high) {
    constexpr double kLimit = 1e300;
    if (!(std::abs(low) < kLimit && std::abs(high) < kLimit && high > low)) return {low, high, 5};
    const double raw = (high - low) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (const double factor : {1.0, 2.0, 2.5, 5.0})
        if (factor * magnitude >= raw) {
            step = factor * magnitude;
            break;
        }
    const double niceLow = std::floor(low / step) * step;
    const double niceHigh = std::ceil(high / step) * step;
    return {niceLow, niceHigh, static_cast<int>(std::lround((niceHigh - niceLow) / step)) + 1};
}

}  // namespace

NiceScale NiceScale::ForData(double lowest, double highest) {
    const auto [low, high] = PaddedRange(lowest, highest);
    return RoundScale(low, high);
}
