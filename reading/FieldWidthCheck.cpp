#include "reading/FieldWidthCheck.h"

#include "frame/FrameFormat.h"

#include <stdexcept>

FieldWidthCheck::FieldWidthCheck() {
    const auto fields = FrameFormat::Fields();
    // The marker is the first group; the eleven fields follow it.
    if (fields.size() != kFields + 1) throw std::logic_error("FieldWidthCheck: the frame has other fields");
    for (int f = 0; f < kFields; ++f) widths_[f] = static_cast<std::uint8_t>(fields[f + 1].width);
}

void FieldWidthCheck::Reset() {
    state_ = State::Open;
    started_ = false;
    field_ = 0;
    count_ = 0;
}

void FieldWidthCheck::FeedSlow(Gap gap) {
    switch (state_) {
    case State::Passed:
    case State::Wrong: return;
    case State::Measuring:
        if (gap == Gap::None) ++count_;
        else state_ = State::Wrong;
        return;
    case State::Open: break;
    }
    if (!started_) {
        started_ = true;
        count_ = 1;
        return;
    }
    const int width = widths_[field_];
    if (gap == Gap::None || (gap == Gap::Wrap && count_ < width)) {
        // The same field goes on.
        if (++count_ > width) state_ = State::Measuring;
        return;
    }
    if (count_ < width) {
        state_ = State::Wrong;  // a blank ends the field too early
        return;
    }
    // The field is complete and a gap ends it.
    if (++field_ == kFields) {
        field_ = kFields - 1;
        state_ = State::Passed;
        return;
    }
    count_ = 1;
}

void FieldWidthCheck::End() {
    if (state_ == State::Measuring) state_ = State::Wrong;
    else if (state_ == State::Open && field_ == kFields - 1 && count_ == widths_[field_])
        state_ = State::Passed;
}
