#pragma once

#include <array>
#include <cstdint>

// The field-width check of the find-anywhere mode (FrameFinder) for a copy
// that keeps the blanks between fields: fed the characters after the marker
// one by one, each with what stood between it and the one before, it tells
// whether the groups the blanks make have the widths of the eleven fields
// (FrameFormat::Fields(): 2 2 2 2 2 4 4 2 2 2 2), and if not, the first field
// that is wrong and how many characters it has.
//
// A blank between two characters ends a field. A line break may fall inside a
// field or between two: where the field before it is complete it ends there,
// otherwise the field goes on after it. (With fixed widths that is the only
// reading that can fit, so no choice is ever taken back.) A group that runs on
// past its field's width is measured to its end, which may lie past the 26th
// character: the check wants the character after the frame, and more while a
// group runs on, before it has its answer.
class FieldWidthCheck {
public:
    enum class Gap : std::uint8_t {
        None,   // the two characters stand side by side
        Blank,  // one or more blanks on the same line
        Wrap,   // a line break (with or without blanks around it)
    };
    enum class State : std::uint8_t {
        Open,       // no answer yet
        Passed,     // eleven fields of the right widths, then a gap
        Wrong,      // Field() has Count() characters
        Measuring,  // Field() is too wide and its group may go on
    };

    FieldWidthCheck();

    void Reset();
    // The next character and the gap before it (ignored for the first).
    void Feed(Gap gap) {
        if (state_ == State::Open && started_ && count_ < widths_[field_] &&
            (gap == Gap::None || gap == Gap::Wrap)) {
            ++count_;  // the usual case, inline: the field goes on
            return;
        }
        FeedSlow(gap);
    }
    // Nothing more follows the characters fed (the next marker, or the end of
    // the log): a measured group ends, and complete fields pass.
    void End();

    State Verdict() const { return state_; }
    int Field() const { return field_ + 1; }  // 1..11
    int Count() const { return count_; }

private:
    static constexpr int kFields = 11;

    void FeedSlow(Gap gap);

    std::array<std::uint8_t, kFields> widths_{};
    State state_ = State::Open;
    bool started_ = false;
    int field_ = 0;  // 0-based field the last character went into
    int count_ = 0;  // its characters so far
};
