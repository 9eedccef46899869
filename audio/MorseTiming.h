#pragma once

#include <array>
#include <cstddef>

// Estimates the sending speed from the lengths of the last marks and gaps.
//
// Marks are 1 or 3 dots long, gaps 1, 3 or 7; the dot length chosen is the one
// under which the recent lengths sit closest to those multiples (measured as
// ratios, so that an error counts the same at every speed, and capped, so
// that a noise burst or a fade counts as one miss and not more). The gaps
// settle what the marks alone cannot: a run of dots looks like a run of
// dashes three times slower, but its gaps do not.
class MorseTiming {
public:
    static constexpr double kShortestDot = 1.2 / 45;  // 45 wpm
    static constexpr double kLongestDot = 1.2 / 4.5;  // 4.5 wpm

    explicit MorseTiming(double dotSeconds) : dotSeconds_(dotSeconds) {}

    void AddMark(double seconds) { Add(seconds, true); }
    void AddGap(double seconds) { Add(seconds, false); }
    void Clear();

    double DotSeconds() const { return dotSeconds_; }
    // Enough marks seen, and most lengths fit the estimate, for it to be
    // trusted (noise read as marks fits no speed well).
    bool Settled() const { return settled_; }
    // Settled, or a few marks seen, dots and dashes both among them, and
    // every length fitting the estimate: enough to read characters at it
    // while it goes on learning. Dots and dashes together fix the dot's
    // length, where marks of one length alone fit a speed three times
    // slower as well as they fit their own.
    bool Provisional() const { return settled_ || provisional_; }
    int Marks() const { return marks_; }

private:
    static constexpr std::size_t kKept = 48;
    static constexpr int kSettleMarks = 14;
    static constexpr int kProvisionalMarks = 4;
    struct Length {
        double logSeconds = 0;
        bool mark = false;
    };
    void Add(double seconds, bool mark);
    void Estimate();
    double Cost(double logDot) const;

    std::array<Length, kKept> lengths_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    int marks_ = 0;
    bool settled_ = false;
    bool provisional_ = false;
    double dotSeconds_;
};
