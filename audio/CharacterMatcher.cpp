/*
 * Picks the candidate whose Morse pattern best fits a stretch of decision values, keeping its
 * score and the runner-up's. Best sums the decisions into ticks of about a sixth of a dot, keeps
 * running sums so any span's total is one subtraction, and sets the tick spans a dot, dash and gap
 * may take. Then it calls Score for each candidate that could fit. Score is a dynamic programme
 * over tick positions: for each position, best_ holds the best placement so far that ends there.
 * Best must fill sums_ and the reaches before Score reads them.
 */
#include "audio/CharacterMatcher.h"

#include "audio/MorseTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Ticks per dot: fine enough to place edges, coarse enough to keep the
// programme quick.
constexpr double kTicksPerDot = 6;
// Marks a tick that no placement can end at; Score skips it.
constexpr double kNone = -std::numeric_limits<double>::infinity();

}  // namespace

void CharacterMatcher::Prepare(Reach& reach, double shortestDots, double longestDots, double ticksPerDot) {
    // With six ticks per dot, a dot spans floor(3)=3 to ceil(10.8)=11 ticks; a span is never under
    // one tick.
    reach.shortest = std::max(1, static_cast<int>(std::floor(shortestDots * ticksPerDot)));
    reach.longest = std::max(reach.shortest, static_cast<int>(std::ceil(longestDots * ticksPerDot)));
}

CharacterMatcher::Choice CharacterMatcher::Best(std::span<const float> decisions, double dotSamples,
                                                std::string_view candidates, char favoured, double bonus) {
    // A dot of 30 samples gives ticks of 5 samples; samples past the last whole tick are left out.
    const int tick = std::max(1, static_cast<int>(std::lround(dotSamples / kTicksPerDot)));
    const std::size_t ticks = decisions.size() / tick;
    sums_.assign(ticks + 1, 0.0);
    for (std::size_t i = 0; i < ticks; ++i) {
        double sum = 0;
        for (int j = 0; j < tick; ++j) sum += decisions[i * tick + j];
        sums_[i + 1] = sums_[i] + sum;
    }
    const double ticksPerDot = dotSamples / tick;
    const double lengthDots = static_cast<double>(ticks) / ticksPerDot;
    Prepare(dot_, 0.5, 1.8, ticksPerDot);
    Prepare(dash_, 2.0, 4.4, ticksPerDot);
    Prepare(gap_, 0.4, 2.0, ticksPerDot);
    Choice choice;
    for (char candidate : candidates) {
        const std::string_view code = MorseTable::Code(candidate);
        // A pattern far too long for the stretch cannot fit in it.
        if (MorseTable::Units(code) * 0.45 > lengthDots) continue;
        const double score = Score(code) + (candidate == favoured ? bonus : 0);
        // A tie with the best leaves the earlier candidate chosen and sets the runner-up equal to
        // it; if nothing scores above minus infinity, text stays 0.
        if (score > choice.score) {
            choice.runnerUpScore = choice.score;
            choice.score = score;
            choice.text = candidate;
        } else if (score > choice.runnerUpScore) {
            choice.runnerUpScore = score;
        }
    }
    return choice;
}

double CharacterMatcher::Score(std::string_view code) {
    const int ticks = static_cast<int>(sums_.size()) - 1;
    // Before the first mark: key up from the start to any tick.
    best_.resize(ticks + 1);
    // The lead-in counts key-down evidence against the fit.
    for (int t = 0; t <= ticks; ++t) best_[t] = -(sums_[t] - sums_[0]);
    for (std::size_t element = 0; element < code.size(); ++element) {
        // A gap before every element but the first, then the element.
        for (int part = element == 0 ? 1 : 0; part < 2; ++part) {
            const bool keyDown = part == 1;
            const Reach& reach = keyDown ? (code[element] == '-' ? dash_ : dot_) : gap_;
            const double sign = keyDown ? 1 : -1;
            next_.assign(ticks + 1, kNone);
            // Ends too close to the start for the shortest span stay at kNone.
            for (int t = reach.shortest; t <= ticks; ++t) {
                double bestHere = kNone;
                const int from = std::max(0, t - reach.longest);
                for (int start = t - reach.shortest; start >= from; --start) {
                    if (best_[start] == kNone) continue;
                    // A mark adds the decisions it covers and a gap subtracts them, so mismatches
                    // cost on both sides.
                    bestHere = std::max(bestHere, best_[start] + sign * (sums_[t] - sums_[start]));
                }
                next_[t] = bestHere;
            }
            best_.swap(next_);
        }
    }
    // After the last mark: key up to the end.
    double score = kNone;
    for (int t = 0; t <= ticks; ++t)
        if (best_[t] != kNone) score = std::max(score, best_[t] - (sums_[ticks] - sums_[t]));
    return score;
}
