#pragma once

#include "decoding/MarkerPrefix.h"
#include "decoding/Utf8Check.h"

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <functional>
#include <string>
#include <vector>

// Reads a receiver log as lines and hands over the lines that may be frames.
//
// Lines end at CR, CR LF or LF alone; the end mark is not part of the line, the
// last line needs none, and an end mark at the very end gives no empty line.
// A line whose bytes are valid UTF-8 is read as UTF-8, any other line as
// Windows-1252. A UTF-8 byte order mark at the very start is dropped.
//
// Memory does not grow with the input: the log is read in fixed chunks, a line
// whose first non-blank characters cannot spell the marker is skipped without
// being decoded, and a line with more non-blank bytes than any frame can have
// is dropped as soon as it passes that size, however long it goes on.
class LogScanner {
public:
    // Receives the text of a line that may be a frame, with its blanks
    // removed (normalisation drops them anyway). Valid during the call only.
    using CandidateHandler = std::function<void(QStringView line)>;

    // Reads `in` to its end. Returns false when reading fails; ErrorString()
    // then gives the reason.
    bool Scan(QIODevice& in, const CandidateHandler& onCandidate);
    QString ErrorString() const { return error_; }

    static constexpr qsizetype kChunkSize = 1 << 20;
    // 30 UTF-16 units come from at most 120 bytes of UTF-8.
    static constexpr std::size_t kMaxKept = 120;

private:
    enum class State { Prefix, Skip, Collect };

    void Process(const char* p, const char* end);
    const char* FindLineEnd(const char* p, const char* end);
    void EndLine();

    const CandidateHandler* onCandidate_ = nullptr;
    State state_ = State::Prefix;
    MarkerPrefix prefix_;
    Utf8Check utf8_;
    std::string kept_;        // non-blank bytes of a candidate line
    bool afterCr_ = false;    // a CR ended the last line; a LF right after it belongs to it
    const char* nextCr_ = nullptr;
    const char* nextLf_ = nullptr;
    std::vector<char> buffer_;
    QString error_;
};
