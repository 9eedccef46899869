#pragma once

#include "frame/NearMiss.h"
#include "reading/FieldWidthCheck.h"

#include <QtGlobal>
#include <array>
#include <cstddef>

// The find-anywhere rule over the normalised characters of a log (upper-cased,
// slashed O read as zero), with the blanks and line breaks between them and
// the time stamps already taken off by FrameFinder, which owns one or two of
// these (see there for the rule in full).
//
// It watches for "ZORV" anywhere in the characters, across line breaks too;
// from a marker on it collects the 26 characters that follow, notes what stood
// between them (for the field-width check of a copy that keeps the blanks), and
// puts a frame or a near miss into its event queue, in the order of the
// markers.
//
// A line whose characters are the marker and 26 more, and nothing else, is
// that frame whatever stands in it (blanks inside a field, "ZORV" inside or
// at the end): the plain rule takes such a line as a frame, and this rule
// finds at least what the plain rule finds. So from a marker that starts a
// line the characters are kept aside until the line ends (the frame) or a
// 31st character comes (the line holds more than a frame: the kept characters
// are then read as any others).
//
// A near miss is told only where what follows its marker starts like a frame:
// the first field's two hexadecimal digits (see StartsLikeFrame), so that the
// satellite's name in a header or a greeting ("ZORV-I pass", "de zorv1") is
// no near miss.
//
// What it holds is bounded: up to three letters that may begin the next
// marker, the 30 characters of the frame at hand or of the line, and the queue.
class FrameTrack {
public:
    // The line characters are coming from, kept up to date by the owner.
    struct Line {
        qint64 number = 1;
        bool hasTime = false;
        qint64 msecs = 0;  // UTC since 1970, when hasTime

        bool operator==(const Line&) const = default;
    };

    // A frame (its 30 characters) or a near miss, and the line of its marker.
    struct Event {
        bool frame = false;
        NearMiss::Kind kind = NearMiss::Kind::Short;  // of a near miss
        int count = 0;
        int field = 0;
        Line where;
        std::array<char16_t, 30> text{};  // of a frame

        bool operator==(const Event&) const = default;
    };

    // Events waiting for the owner, oldest first, in a fixed ring.
    class Queue {
    public:
        static constexpr std::size_t kCapacity = 96;

        bool Empty() const { return size_ == 0; }
        std::size_t Size() const { return size_; }
        const Event& Front() const { return events_[head_]; }
        void Pop() {
            head_ = (head_ + 1) % kCapacity;
            --size_;
        }
        void Push(const Event& event);
        void Clear() { head_ = size_ = 0; }

    private:
        std::array<Event, kCapacity> events_{};
        std::size_t head_ = 0;
        std::size_t size_ = 0;
    };

    // A copy that keeps the blanks: at least this many of the 25 places
    // between the 26 characters after the marker hold a blank.
    static constexpr int kMinBlankGaps = 3;

    FrameTrack(const Line* line, Queue* out) : line_(line), out_(out) {}
    FrameTrack(const FrameTrack&) = delete;
    FrameTrack& operator=(const FrameTrack&) = delete;

    // Takes over the state of `other`; the events still go to this track's queue.
    void Follow(const FrameTrack& other);

    void Reset();
    // One normalised character other than a blank.
    void Char(char16_t c) {
        if (held_ == 0 && c != u'Z' && state_ == State::Collecting && lineChars_ < 0 &&
            static_cast<unsigned>(count_ - kStartChars) < static_cast<unsigned>(kLastChar - kStartChars)) {
            // The common case, inline: one more character of the frame at hand.
            const Gap gap = gap_;
            gap_ = Gap::None;
            text_[static_cast<std::size_t>(4 + count_)] = c;
            if (count_ > 0 && gap == Gap::Blank) ++blankGaps_;
            check_.Feed(gap);
            ++count_;
            return;
        }
        CharSlow(c);
    }
    void Blank() {
        if (gap_ == Gap::None) gap_ = Gap::Blank;
        if (state_ == State::Trailing && held_ == 0) EndTrailing();
    }
    // The end of a line (for the frame rule; FrameFinder also ends one at a
    // control character).
    void LineBreak() {
        if (lineChars_ > 0) EndLineOfItsOwn();
        gap_ = Gap::Wrap;
        if (state_ == State::Trailing && held_ == 0) EndTrailing();
        lineChars_ = 0;
    }
    // The log ends: letters held for a marker count as characters, and the
    // frame at hand is ended.
    void End();

    // No frame at hand, no letter held and not at the start of a line: a
    // character other than "Z" changes nothing, nor does a blank.
    bool Idle() const { return held_ == 0 && state_ == State::Closed && lineChars_ != 0; }

private:
    using Gap = FieldWidthCheck::Gap;
    static constexpr int kLastChar = 25;   // 0-based: the 26th character after the marker
    static constexpr int kStartChars = 2;  // the first field, which StartsLikeFrame looks at
    static constexpr int kMarkerChars = 4;
    enum class State : std::uint8_t {
        Closed,      // no frame at hand
        Collecting,  // fewer than 26 characters after the marker
        Trailing,    // 26 characters; the field-width check wants what follows
    };

    void CharSlow(char16_t c);
    void Marker();
    // A blank or line break after the 26 characters: whatever follows, the
    // field-width check has its answer now (a log that is still being written
    // gets the frame at the end of its line, not with the next character).
    void EndTrailing();
    // The line ends: the characters kept are a frame, or are read now.
    void EndLineOfItsOwn();
    // The characters kept from a line's marker on go through the rule as if
    // they had just come.
    void Replay();
    // What follows the marker of the frame at hand begins with the first
    // field, two hexadecimal digits. Written right against the marker they
    // stand side by side too: one digit and then a blank or line break is a
    // word ("zorv1 bcn", "de zorv1"). After a blank or line break a blank or
    // line break may also stand between them, a copy that lost a digit
    // ("ZORV 9 C4 ..."), and a single digit may be all before the next marker
    // or the end. Nothing at all after the marker ("de zorv" at the end of a
    // line, before a frame) starts no frame.
    bool StartsLikeFrame() const;
    void Add(char16_t c, Gap gap);
    void Finalize();
    void Resolve();
    void EmitFrame();
    void EmitNearMiss(NearMiss::Kind kind, int count, int field);

    const Line* line_;
    Queue* out_;
    State state_ = State::Closed;
    Gap gap_ = Gap::None;  // what stands between the last character and the next
    int held_ = 0;         // letters of "ZORV" seen at the end, 0..3
    std::array<Gap, 3> heldGaps_{};
    Line heldWhere_;     // the line of the held "Z"
    Line where_;         // the line of the marker of the frame at hand
    int count_ = 0;      // characters after that marker, 0..26
    int blankGaps_ = 0;  // places among them that hold a blank
    // What stood before the first two characters after that marker.
    std::array<Gap, kStartChars> startGaps_{};
    std::array<char16_t, 30> text_{u'Z', u'O', u'R', u'V'};
    FieldWidthCheck check_;
    // Characters of the line so far while it may be a frame of its own (the
    // first four are the marker): 0 at its start, -1 once it cannot be.
    int lineChars_ = 0;
    std::array<char16_t, 26> lineText_{};  // the characters kept after its marker
    std::array<Gap, 26> lineGaps_{};       // and the gap before each (none or blank)
};
