#pragma once

#include "frame/FrameSink.h"
#include "frame/MarkerPrefix.h"
#include "reading/ByteOrderMark.h"
#include "reading/Utf8Decoder.h"

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// Reads a receiver log and hands every frame line in it, normalised, to a
// FrameSink, numbered from 1 (and with its line where CountLines asks for it;
// the plain rule reads no times).
//
// Lines end at CR, CR LF or LF alone; the end mark is not part of the line, the
// last line needs none, and an end mark at the very end gives no empty line.
// A line whose bytes are valid UTF-8 is read as UTF-8, any other line as
// Windows-1252. A UTF-8 byte order mark at the very start is dropped.
//
// Logs run to gigabytes, so this is built for speed and for memory that does
// not grow with the input: the log is read in fixed chunks; a line whose first
// non-blank characters cannot spell the marker is skipped at memchr speed
// without being decoded; a line with more non-blank bytes than a frame can have
// is dropped as soon as it passes that size, however long it goes on; and a
// pure-ASCII line (the usual frame) is normalised in place without Unicode
// case mapping, which for ASCII gives the same result.
class LogScanner {
public:
    // Reads `in` to its end, or until the sink calls Stop(). Returns false
    // when reading fails; ErrorString() then gives the reason.
    bool Scan(QIODevice& in, FrameSink& frames);
    QString ErrorString() const { return error_; }

    // The same reading pushed a piece at a time, for a log that is still being
    // written: Begin, then Feed each piece as it arrives (a line may be split
    // anywhere, a CR LF pair too), then Finish to end a last line that has no
    // end mark. A byte order mark at the very start is dropped, even split
    // across pieces.
    void Begin(FrameSink& frames);
    // Begin for a scan that starts in the middle of a log, right after a line
    // end (LogParts): no byte order mark is looked for.
    void BeginAfterLineEnd(FrameSink& frames);
    void Feed(const char* data, qsizetype size);
    void Finish();
    // Called from the sink: the scan ends after this frame and reads
    // nothing more, so a caller that has what it wants does not wait for the
    // rest of a pipe.
    void Stop() { stopped_ = true; }

    // Opt-in, before Begin or Scan: count the lines, so that FrameLineNumber()
    // gives each frame its 1-based line (also FrameLineNumber(), during the
    // sink's call). Off (the default) it costs one untaken branch per frame and per
    // piece fed: the line ends are counted only in a separate pass over each
    // piece, never in the reading itself.
    void CountLines(bool on) { countLines_ = on; }
    qint64 FrameLineNumber() const { return frameLine_; }

    static constexpr qsizetype kChunkSize = 1 << 17;
    // 30 UTF-16 units come from at most 120 bytes of UTF-8.
    static constexpr std::size_t kMaxKept = 120;

private:
    enum class State { Prefix, Skip, Collect };

    void Process(const char* p, const char* end);
    const char* SkipNoise(const char* p, const char* end);
    const char* CollectAscii(const char* p, const char* end);
    void EndLine(const char* lineEnd = nullptr);
    void Hand(QStringView frameLine);
    void Reset();
    void CountLinesTo(const char* p);

    FrameSink* frames_ = nullptr;
    FrameOrigin origin_;  // of the frame handed over: its number, and its line
    State state_ = State::Prefix;
    MarkerPrefix prefix_;
    Utf8Decoder utf8_;
    char kept_[kMaxKept + 1];  // non-blank bytes of a line that starts like a frame (and one over)
    std::size_t keptSize_ = 0;
    unsigned char high_ = 0;  // OR of the kept bytes: bit 7 set means not ASCII
    bool afterCr_ = false;    // a CR ended the last line; a LF right after it belongs to it
    bool stopped_ = false;    // the handler asked for no more frames
    ByteOrderMark mark_;      // dropped from the start of the log
    bool countLines_ = false;
    const char* countFrom_ = nullptr;  // first byte of the piece at hand not yet counted
    qint64 linesEnded_ = 0;            // line ends before it
    bool countAfterCr_ = false;        // the byte before it was a CR
    qint64 frameLine_ = 0;
    std::vector<char> buffer_;
    QString frame_;
    QString error_;
};
