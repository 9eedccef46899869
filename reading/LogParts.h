#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <vector>

// Scans a log that is all there (a file, a buffer) in parts side by side, one
// thread each, for a load that keeps only its first frames and counts the
// rest: on two cores a large log is read in about half the time.
//
// A frame line never spans a line end, so the log can be cut just after any
// line end and each part scanned on its own: part k starts at the first byte
// at or after k/parts of the log that follows a CR or LF. A cut between CR and
// LF leaves the next part a lone LF, an empty line, which holds no frame; and
// only the first part looks for a byte order mark. The frames and their order
// are then those of one LogScanner reading the whole log.
class LogParts {
public:
    // Reads up to `size` bytes of the log from `offset` into `into`: the count
    // read (less than `size` only at the end of the log), or -1 on an error,
    // with the reason in `error`. Called from several threads at once.
    using ReadAt = std::function<qint64(char* into, qint64 size, qint64 offset, QString& error)>;

    struct Result {
        std::vector<QString> first;  // the first frame lines, normalised, at most `keep`
        qint64 frames = 0;           // all the frame lines of the log
        QString error;               // empty unless reading failed
    };

    // Scans the `size` bytes of a log in `parts` parts (1 scans it whole, on
    // this thread).
    static Result Scan(const ReadAt& read, qint64 size, int parts, std::size_t keep);

    // How many parts pay for a log of `size` bytes: one per core, each of at
    // least kMinPart bytes, since a thread costs more than a small scan.
    static int PartsFor(qint64 size);
    static constexpr qint64 kMinPart = qint64(4) << 20;
};
