#pragma once

#include "tests/support/FrameLines.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTest>
#include <sys/stat.h>

// A receiver log for the follow tests and what a follower must find in it.
namespace GrowingLog {

struct Line {
    QByteArray text;  // without its end mark
    qint64 number = 0;
    bool operator==(const Line&) const = default;
};

struct Frame {
    QString frameLine;  // normalised
    qint64 number = 0;  // among the log's frames
    qint64 line = 0;
};

// `count` frames, each after a line of noise, numbered on from `firstFrame` and
// `firstLine`. The line ends take turns: CR LF, LF, CR.
struct Text {
    QByteArray bytes;
    QList<Line> lines;
    QList<Frame> frames;
};

inline Text Make(int count, qint64 firstFrame = 1, qint64 firstLine = 1) {
    static const QByteArray kEnds[] = {"\r\n", "\n", "\r"};
    Text text;
    qint64 line = firstLine;
    const auto add = [&](const QByteArray& content) {
        text.bytes += content + kEnds[line % 3];
        text.lines.append({content, line++});
    };
    for (int i = 0; i < count; ++i) {
        const qint64 number = firstFrame + i;
        add("qsb, 599");
        // Lower case and blanks, as receivers write them; the frame line is
        // the normalised one.
        const QString frame = FrameLines::Frame(static_cast<int>(number % 255) + 1);
        text.frames.append({frame, number, line});
        add(frame.toLower().insert(4, u' ').toLatin1());
    }
    return text;
}

// Writes a log as a receiver does: appended in pieces of random size (seeded),
// with random pauses between them that let the event loop run, so lines,
// frames and CR LF pairs fall across the reader's looks. Each append cuts
// right after its first CR of a CR LF pair as well.
class Writer {
public:
    Writer(QString path, quint32 seed, int maxPiece = 24, int maxPauseMs = 4)
        : path_(std::move(path)), random_(seed), maxPiece_(maxPiece), maxPauseMs_(maxPauseMs) {}

    QString Path() const { return path_; }

    bool Append(const QByteArray& bytes) {
        const qsizetype crlf = bytes.indexOf("\r\n");
        for (qsizetype at = 0; at < bytes.size();) {
            qsizetype size = 1 + random_.bounded(maxPiece_);
            if (at <= crlf && at + size > crlf + 1) size = crlf + 1 - at;
            if (!Write(bytes.mid(at, size))) return false;
            at += size;
            QTest::qWait(static_cast<int>(random_.bounded(maxPauseMs_ + 1)));
        }
        return true;
    }
    // One write, at once: a piece of the log as it lands.
    bool Write(const QByteArray& bytes) {
        QFile file(path_);
        return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
    }
    bool Truncate() {
        QFile file(path_);
        return file.open(QIODevice::ReadWrite) && file.resize(0);
    }
    // Log rotation: the log renamed away and a new, empty one in its place.
    bool Rotate() {
        QFile::remove(path_ + QStringLiteral(".1"));
        return QFile::rename(path_, path_ + QStringLiteral(".1")) && Write({});
    }
    bool Delete() { return QFile::remove(path_); }
    // The log's name taken over by what cannot be followed.
    bool ReplaceWithFolder() { return Delete() && QDir().mkdir(path_); }
    bool ReplaceWithPipe() { return Delete() && ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0; }
    // Whatever has the log's name goes.
    bool Clear() { return QFile::remove(path_) || QDir().rmdir(path_); }

private:
    QString path_;
    QRandomGenerator random_;
    int maxPiece_;
    int maxPauseMs_;
};

// What may take a followed log's name, and the reason the follow then ends with.
struct Replacement {
    const char* name;
    bool (Writer::*make)();
    const char* reason;
};

inline const Replacement kReplacements[] = {
    {"folder", &Writer::ReplaceWithFolder, "Is a folder, not a file"},
    {"named pipe", &Writer::ReplaceWithPipe, "Is not a regular file"},
};

}  // namespace GrowingLog
