#pragma once

#include <limits>
#include <span>
#include <string_view>
#include <vector>

// Chooses the character whose Morse pattern best explains a stretch of the
// key's envelope: the maximum-likelihood choice among the candidates.
//
// The envelope comes as decision values, above zero where the key reads as
// down. A pattern laid over the stretch scores the values under its marks
// minus those under its gaps; each element may be stretched or shrunk (a dot
// from half a dot to 1.8 dots, a dash from two to 4.4 dots, a
// gap inside a character from 0.4 to two dots), so that uneven
// keying does not throw the fit, and a dynamic programme finds the best
// placement of every candidate. Since the whole envelope is weighed and not
// only where it crosses a threshold, a dash with a dip in the noise still
// reads as a dash and a noise spike between two elements as a gap.
class CharacterMatcher {
public:
    struct Choice {
        char text = 0;
        double score = -std::numeric_limits<double>::infinity();
        double runnerUpScore = -std::numeric_limits<double>::infinity();
    };

    // decisions: one value per envelope sample, over the character with about
    // a dot of margin either side; dotSamples: the dot length in samples;
    // favoured (0: none) gets bonus added to its score, for a character
    // expected there.
    Choice Best(std::span<const float> decisions, double dotSamples, std::string_view candidates,
                char favoured = 0, double bonus = 0);

private:
    struct Reach {
        int shortest;
        int longest;
    };
    void Prepare(Reach& reach, double shortestDots, double longestDots, double ticksPerDot);
    double Score(std::string_view code);

    Reach dot_, dash_, gap_;

    std::vector<double> sums_;  // running sum of the decisions, per tick
    std::vector<double> best_;
    std::vector<double> next_;
};
