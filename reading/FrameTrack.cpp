/*
 * Runs the find-anywhere rule that the header describes. Char handles the common case inline and
 * sends the rest to CharSlow, which keeps a line that starts with the marker, matches held "ZORV"
 * letters, and passes any other character on to Add. Add fills the frame at hand, and Resolve
 * turns it into a frame or a near-miss event in the queue that the owner drains.
 */
#include "reading/FrameTrack.h"

#include "frame/FrameFormat.h"

#include <algorithm>
#include <stdexcept>

namespace {
// The characters after the marker that complete a frame: the 26 that the header speaks of.
constexpr int kAfterMarker = FrameFormat::kLength - 4;

// Only upper-case digits are accepted, because the characters arrive already upper-cased.
bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }
}  // namespace

void FrameTrack::Queue::Push(const Event& event) {
    // The owner empties the queue after every character or decides the line
    // well before this (FrameFinder::kMaxPendingEvents).
    if (size_ == kCapacity) throw std::logic_error("FrameTrack: event queue overflow");
    // The slot after the newest event wraps around the ring: with head 94 and size 3, the event
    // goes to slot 1.
    events_[(head_ + size_) % kCapacity] = event;
    ++size_;
}

// line_ and out_ are not copied, so the track goes on reading its own owner's line and filling its
// own queue.
void FrameTrack::Follow(const FrameTrack& other) {
    line_ = other.line_;
    state_ = other.state_;
    gap_ = other.gap_;
    held_ = other.held_;
    heldGaps_ = other.heldGaps_;
    heldWhere_ = other.heldWhere_;
    where_ = other.where_;
    count_ = other.count_;
    blankGaps_ = other.blankGaps_;
    startGaps_ = other.startGaps_;
    text_ = other.text_;
    check_ = other.check_;
    lineChars_ = other.lineChars_;
    lineText_ = other.lineText_;
    lineGaps_ = other.lineGaps_;
}

// This is the start of a line with nothing pending. The arrays, where_ and heldWhere_ stay as they
// are, because each is written again before it is read.
void FrameTrack::Reset() {
    state_ = State::Closed;
    gap_ = Gap::None;
    held_ = 0;
    count_ = 0;
    blankGaps_ = 0;
    check_.Reset();
    lineChars_ = 0;
}

void FrameTrack::CharSlow(char16_t c) {
    if (lineChars_ >= kMarkerChars) {
        if (lineChars_ < FrameFormat::kLength) {
            // After a marker that starts the line: kept until the line ends.
            const auto at = static_cast<std::size_t>(lineChars_++ - kMarkerChars);
            lineText_[at] = c;
            lineGaps_[at] = gap_;
            gap_ = Gap::None;
            return;
        }
        // Replay sets lineChars_ to -1 and feeds the kept characters through Char, so this 31st
        // character then follows them through the rule below.
        Replay();  // a 31st character: the line holds more than a frame
    } else if (lineChars_ >= 0) {
        // The first four characters are compared with the marker; a mismatch rules out a frame of
        // its own for the rest of the line.
        lineChars_ = c == FrameFormat::kMarker[lineChars_] ? lineChars_ + 1 : -1;
    }
    const Gap gap = gap_;
    gap_ = Gap::None;
    // held_ is the position in "ZORV". The fourth letter completes a marker, which takes the line
    // of its "Z".
    if (c == FrameFormat::kMarker[held_]) {
        if (held_ == 0) heldWhere_ = *line_;
        heldGaps_[held_] = gap;
        if (++held_ == 4) {
            held_ = 0;
            Marker();
        }
        return;
    }
    if (held_ > 0) {
        // Not a marker after all: the letters held are characters.
        const int held = held_;
        held_ = 0;
        for (int i = 0; i < held; ++i) Add(FrameFormat::kMarker[i], heldGaps_[i]);
        // A "Z" that breaks a partial marker may begin the next one. In "ZOZORV", the first Z and
        // O are released, and this Z is held anew.
        if (c == u'Z') {
            heldWhere_ = *line_;
            heldGaps_[0] = gap;
            held_ = 1;
            return;
        }
    }
    Add(c, gap);
}

// Order matters here: a marker line is decided first, then the held letters count as characters,
// and only then is the frame at hand closed.
void FrameTrack::End() {
    if (lineChars_ > 0) EndLineOfItsOwn();
    const int held = held_;
    held_ = 0;
    for (int i = 0; i < held; ++i) Add(FrameFormat::kMarker[i], heldGaps_[i]);
    Finalize();
    gap_ = Gap::None;
}

void FrameTrack::Marker() {
    // The previous frame at hand is closed first, so its event is queued ahead of the frame that
    // this marker opens.
    Finalize();
    state_ = State::Collecting;
    where_ = heldWhere_;
    count_ = 0;
    blankGaps_ = 0;
    check_.Reset();
}

void FrameTrack::Add(char16_t c, Gap gap) {
    switch (state_) {
    case State::Closed: return;
    case State::Collecting:
        if (count_ < kStartChars) startGaps_[static_cast<std::size_t>(count_)] = gap;
        text_[static_cast<std::size_t>(4 + count_)] = c;
        // The gap before the first character lies between the marker and the frame, so it is not
        // counted. With 26 characters and 2 blank gaps the frame goes out at once; with 3 or more
        // it waits for the width check.
        if (count_ > 0 && gap == Gap::Blank) ++blankGaps_;
        check_.Feed(gap);
        if (++count_ < kAfterMarker) return;
        if (blankGaps_ < kMinBlankGaps) {
            // A copy without the blanks: 26 characters are a frame.
            EmitFrame();
            state_ = State::Closed;
            return;
        }
        state_ = State::Trailing;
        Resolve();
        return;
    case State::Trailing:
        check_.Feed(gap);
        Resolve();
        return;
    }
}

void FrameTrack::EndLineOfItsOwn() {
    if (lineChars_ == FrameFormat::kLength) {
        // The marker has opened the frame at hand; the line is that frame.
        std::copy(lineText_.begin(), lineText_.end(), text_.begin() + kMarkerChars);
        EmitFrame();
        state_ = State::Closed;
        lineChars_ = -1;
        return;
    }
    // A line of the marker alone keeps nothing, and its frame at hand is already open.
    if (lineChars_ > kMarkerChars) Replay();
}

// Only blank gaps are kept, because a line break ends the keeping; each one is restored with Blank
// before its character.
void FrameTrack::Replay() {
    const int kept = lineChars_ - kMarkerChars;
    lineChars_ = -1;
    const Gap after = gap_;  // none or a blank: a line break ends the keeping first
    gap_ = Gap::None;
    for (int i = 0; i < kept; ++i) {
        if (lineGaps_[static_cast<std::size_t>(i)] == Gap::Blank) Blank();
        Char(lineText_[static_cast<std::size_t>(i)]);
    }
    if (after == Gap::Blank) Blank();
}

// "ZORV9C" starts like a frame, and so does "ZORV 9 C4". "ZORV1 BCN" does not, because the first
// digit stands alone against the marker.
bool FrameTrack::StartsLikeFrame() const {
    if (count_ == 0 || !IsHexDigit(text_[4])) return false;
    if (startGaps_[0] == Gap::None) {
        // Right against the marker: the first field whole, or a word.
        return count_ >= 2 && startGaps_[1] == Gap::None && IsHexDigit(text_[5]);
    }
    return count_ == 1 || IsHexDigit(text_[5]);
}

void FrameTrack::EndTrailing() {
    check_.End();
    Resolve();
}

void FrameTrack::Resolve() {
    // Open and Measuring keep the frame trailing until more input or EndTrailing gives an answer.
    switch (check_.Verdict()) {
    case FieldWidthCheck::State::Passed: EmitFrame(); break;
    case FieldWidthCheck::State::Wrong:
        EmitNearMiss(NearMiss::Kind::Field, check_.Count(), check_.Field());
        break;
    case FieldWidthCheck::State::Open:
    case FieldWidthCheck::State::Measuring: return;
    }
    state_ = State::Closed;
}

void FrameTrack::Finalize() {
    if (state_ == State::Collecting) {
        // A frame still short of 26 characters becomes a Short near miss with the characters it
        // has, and it has no field.
        EmitNearMiss(NearMiss::Kind::Short, count_, 0);
    } else if (state_ == State::Trailing) {
        check_.End();
        Resolve();
    }
    state_ = State::Closed;
}

void FrameTrack::EmitFrame() {
    Event event;
    event.frame = true;
    event.where = where_;
    event.text = text_;
    // Push throws once the queue holds 96 events that have not been taken.
    out_->Push(event);
}

void FrameTrack::EmitNearMiss(NearMiss::Kind kind, int count, int field) {
    // Its text is left empty: only a frame carries its characters.
    if (!StartsLikeFrame()) return;
    Event event;
    event.kind = kind;
    event.count = count;
    event.field = field;
    event.where = where_;
    out_->Push(event);
}
