#pragma once

#include "frame/FrameOrigin.h"
#include "frame/FrameSink.h"
#include "frame/NearMiss.h"
#include "reading/ByteOrderMark.h"
#include "reading/ConfidenceTail.h"
#include "reading/FrameTrack.h"
#include "reading/TimeStamp.h"
#include "reading/Utf8Decoder.h"

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <string>
#include <vector>

// The find-anywhere mode: reads a receiver log as CW decoder programs and
// people copying by ear write it, and hands over every frame in it with where
// it came from, and every near miss. The plain rule (LogScanner, one frame per
// line and nothing else on it) stays the default; this one is asked for.
//
// Lines: as LogScanner. They end at CR, CR LF or LF alone; a line whose bytes
// are valid UTF-8 is read as UTF-8, any other as Windows-1252; a UTF-8 byte
// order mark at the very start is dropped.
//
// Time stamps: a stamp at the start of a line (TimeStamp::Read, after any
// blanks, with its separator) is taken off the line. The line's time is the
// stamp's; a stamp without a date takes the date of the nearest earlier line
// whose stamp had one, and without such a line the time is unknown. A time
// without a date that is earlier than the time of the last stamped line
// before it is on the next day (a pass that goes on past 00:00 UTC). A line
// without a stamp has no time.
//
// Frames: the text of the log (stamps taken off) is normalised as
// FrameFormat::Normalize does (upper-cased, slashed O read as zero, blanks
// taken out) and line breaks are taken out too, so that the log becomes one run
// of characters. A tab is a blank. Any other control character (U+0000 to
// U+001F, U+007F) ends a line as a line break does, for the frames only (the
// line numbers and stamps go by CR and LF): it never stands in a frame. A
// frame starts at any "ZORV" in that run (the marker itself may be broken by
// blanks or a line break) and is the marker and the 26 characters after it;
// what comes after those is not part of it. A line that holds a frame and
// nothing else (after its stamp) is that frame, as under the plain rule,
// whatever blanks stand in it and whether or not "ZORV" stands again inside
// it. The 30 characters are handed over, the text FrameFormat::Decode takes,
// with the frame's FrameOrigin: its 1-based number among the frames found, the
// 1-based line where its marker starts, and that line's time.
//
// Near misses are told, each with the line where its marker starts, and never
// decoded, where what follows the marker starts like a frame: with the first
// field's two hexadecimal digits, side by side where they stand right against
// the marker, or split by a blank or line break where one follows the marker
// (a lost digit: "ZORV 9 C4 ..."), where a single digit before the next
// marker or the end will do too (FrameTrack::StartsLikeFrame). So the
// satellite's name in a header or a greeting ("ZORV-I pass", "de zorv1",
// "zorv1 bcn", "de zorv" before a frame) is no near miss. They are:
// - a marker followed by fewer than 26 characters before the next marker or
//   the end of the log ("line 14: 23 characters after ZORV");
// - in a copy that keeps the blanks, a field of the wrong width ("line 20:
//   field 6 has 3 digits"), which is how a dropped or added character shows.
//   A copy keeps the blanks when at least FrameTrack::kMinBlankGaps (3) of the
//   25 places between the 26 characters after the marker hold a blank on the
//   same line; a copy without blanks cannot show a wrong field, only a short
//   frame. The fields are counted 1..11 after the marker, with the widths of
//   FrameFormat::Fields(); a blank ends a field, a line break may fall inside
//   a field or between two (FieldWidthCheck), and the last field must be
//   followed by a blank, a line break, the next marker or the end. A field too
//   wide is counted to the end of its group, past the frame if need be.
//
// Confidence: a line of the log written from audio (AudioLog) ends in a tab
// and one digit per byte of its text; those digits are taken off the line
// before it is read and give the characters of the frames on it their
// confidence (ConfidenceTail). Only a line stamped as that log stamps is held
// to its end for them (up to ConfidenceTail::kMaxLine bytes); every other
// line is read as it comes, as before.
//
// Memory stays flat whatever the input: nothing of a line is kept but the first
// TimeStamp::kMaxLength bytes while a stamp may be there, a line stamped as the
// audio log stamps (up to ConfidenceTail::kMaxLine bytes, and the text and
// digits of the last ConfidenceTail::kKeptLines such lines), the 30 characters of
// the frame at hand or of a line that may be a frame of its own, and up to
// three letters that may begin a marker. The one thing that could grow is the
// reading of a line that is valid UTF-8 so far and holds non-ASCII characters
// inside frames: until the line ends, it is not known whether it is UTF-8 or
// Windows-1252, so the frames and near misses it gives are held both ways (and
// handed over as soon as both readings agree on them). A line that gives more
// than kMaxPendingEvents such events before its end is taken as UTF-8 up to
// there (it is, so far) and judged afresh from there on, as if a new line
// began.
class FrameFinder {
public:
    FrameFinder();
    FrameFinder(const FrameFinder&) = delete;
    FrameFinder& operator=(const FrameFinder&) = delete;

    // As LogScanner: Begin, then Feed each piece as it arrives (split
    // anywhere), then Finish to end a last line that has no end mark and the
    // frame at hand. Each frame, with its number, line and time, and each
    // near miss go to `frames`, which must stay alive until Finish.
    void Begin(FrameSink& frames);
    void Feed(const char* data, qsizetype size);
    void Finish();
    // Called from the sink: nothing more is read or handed over.
    void Stop() { stopped_ = true; }

    // Reads `in` to its end (or Stop). Returns false when reading fails;
    // ErrorString() then gives the reason.
    bool Scan(QIODevice& in, FrameSink& frames);
    QString ErrorString() const { return error_; }

    static constexpr qsizetype kChunkSize = 1 << 17;
    static constexpr std::size_t kMaxPendingEvents = 64;

    // What the bounded buffers have held at most since Begin, and how often a
    // line was judged in parts, for the tests.
    std::size_t PeakPendingEvents() const { return peakPending_; }
    qint64 EncodingCuts() const { return encodingCuts_; }

private:
    // Tailed: a line stamped as the log written from audio stamps, held to
    // its end for ConfidenceTail.
    enum class Phase { LineStart, Stamp, Text, Tailed };

    void Process(const char* p, const char* end);
    const char* Text(const char* p, const char* end);
    void EndStamp(bool lineEnds);
    void EndTailed();
    void SetLineTime(const TimeStamp::Reading& stamp);
    void EndLine();
    void Ascii(unsigned char c);
    void NonAscii(unsigned char c);
    void FeedByte1252(FrameTrack& track, unsigned char c);
    void FeedCodePoint(FrameTrack& track, char32_t codePoint);
    void GoDual();
    void Decide(int winner);
    void Settle();
    void Drain();
    void Dispatch(const FrameTrack::Event& event);
    FrameTrack& Main() { return tracks_[main_]; }

    FrameSink* frames_ = nullptr;
    bool stopped_ = false;
    ByteOrderMark mark_;  // dropped from the start of the log
    bool afterCr_ = false;
    Phase phase_ = Phase::LineStart;
    std::array<char, TimeStamp::kMaxLength> stamp_{};
    int stampSize_ = 0;
    FrameTrack::Line line_;
    bool haveDate_ = false;
    qint64 lastDay_ = 0;    // days since 1970 of the date that the last stamp gave or kept
    qint64 lastMSecs_ = 0;  // the time of the last stamped line, when haveDate_
    Utf8Decoder utf8_;
    // One track while the reading of the line is settled; two (UTF-8 in
    // main_, Windows-1252 in the other) while it is not.
    std::array<FrameTrack::Queue, 2> queues_;
    std::array<FrameTrack, 2> tracks_;
    int main_ = 0;
    bool dual_ = false;
    qint64 framesFound_ = 0;
    std::size_t peakPending_ = 0;
    qint64 encodingCuts_ = 0;
    std::vector<char> buffer_;
    ConfidenceTail tail_;
    std::string held_;  // a Tailed line after its stamp, until it ends
    QString error_;
};
