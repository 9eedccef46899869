#include "audio/MorseTiming.h"

#include <algorithm>
#include <cmath>

namespace {

// A length more than 60% off every multiple counts as a plain miss.
const double kMissCost = std::pow(std::log(1.6), 2);
constexpr int kGridSteps = 120;
// How far a settled speed looks around itself (a ratio of 1.6 either way), and
// how much better a fit elsewhere must be to jump there.
const double kLogReach = std::log(1.6);
constexpr double kJumpGain = 1.0 / 0.6;
// A length within this ratio of a multiple fits; to settle, this share of the
// lengths must fit.
constexpr double kFit = 1.35;
constexpr double kSettleShare = 0.75;

}  // namespace

void MorseTiming::Clear() {
    count_ = next_ = 0;
    marks_ = 0;
    settled_ = false;
    provisional_ = false;
}

void MorseTiming::Add(double seconds, bool mark) {
    // Gaps longer than a word gap say nothing of the speed.
    if (seconds <= 0 || (!mark && seconds > 10 * dotSeconds_ && Settled())) return;
    lengths_[next_] = {std::log(seconds), mark};
    next_ = (next_ + 1) % kKept;
    count_ = std::min(count_ + 1, kKept);
    if (mark) ++marks_;
    if (mark && marks_ >= 3) Estimate();
}

double MorseTiming::Cost(double logDot) const {
    static const double kLog3 = std::log(3.0);
    static const double kLog7 = std::log(7.0);
    double cost = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const Length& length = lengths_[i];
        const double units = length.logSeconds - logDot;  // logarithm of the length in dots
        const double one = units * units;
        const double three = (units - kLog3) * (units - kLog3);
        double best = std::min(one, three);
        if (!length.mark) {
            // Long gaps (between words and frames) fit anything above 7 units.
            best = units > kLog7 ? 0 : std::min(best, (units - kLog7) * (units - kLog7));
        }
        cost += std::min(best, kMissCost);
    }
    return cost;
}

void MorseTiming::Estimate() {
    // A search over dot lengths spaced evenly in ratio. Once settled, the
    // speed moves by steps from where it is (a fit three times slower or
    // faster always fits some lengths too, and one odd character must not
    // throw it there), unless a speed elsewhere fits far better.
    const double step = std::log(kLongestDot / kShortestDot) / kGridSteps;
    const double current = std::log(dotSeconds_);
    double bestLog = current, bestCost = Cost(current);
    double nearLog = current, nearCost = bestCost;
    for (int i = 0; i <= kGridSteps; ++i) {
        const double logDot = std::log(kShortestDot) + i * step;
        const double cost = Cost(logDot);
        if (cost < bestCost) {
            bestCost = cost;
            bestLog = logDot;
        }
        if (std::abs(logDot - current) < kLogReach && cost < nearCost) {
            nearCost = cost;
            nearLog = logDot;
        }
    }
    const bool stay = Settled() && nearCost <= kJumpGain * bestCost + 1e-9;
    const double bestDot = std::exp(stay ? nearLog : bestLog);
    // Then the mean of the marks read as one or three dots under the winner.
    double sum = 0;
    int used = 0;
    std::size_t fitting = 0;
    int dots = 0, dashes = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const Length& length = lengths_[i];
        const double logUnits = length.logSeconds - std::log(bestDot);
        if (std::min(std::abs(logUnits), std::abs(logUnits - std::log(3.0))) < std::log(kFit) ||
            (!length.mark && logUnits > std::log(2.5)))
            ++fitting;
        if (!length.mark) continue;
        const double seconds = std::exp(length.logSeconds);
        const double units = seconds / bestDot;
        const double multiple = units < 2 ? 1 : 3;
        if (std::abs(std::log(units / multiple)) > std::log(kFit)) continue;
        sum += seconds / multiple;
        ++used;
        ++(multiple == 1 ? dots : dashes);
    }
    dotSeconds_ = std::clamp(used > 0 ? sum / used : bestDot, kShortestDot, kLongestDot);
    if (marks_ >= kSettleMarks && static_cast<double>(fitting) >= kSettleShare * static_cast<double>(count_))
        settled_ = true;
    // Not at either end of the range, where a wrong fit is pressed.
    provisional_ = marks_ >= kProvisionalMarks && dots > 0 && dashes > 0 && fitting == count_ &&
                   dotSeconds_ > kShortestDot && dotSeconds_ < kLongestDot;
}
