#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Receives a log that LogFollower reads as it grows. Whatever reads frames out
// of the bytes (the plain line rule, or a rule that finds frames anywhere)
// sits behind this, so the follower need not know how frames are found.
class LogSink {
public:
    enum class Restart {
        Start,      // the follow begins: the log is read from its start
        Truncated,  // the log got shorter than what was read of it
        Replaced,   // another file now has the log's name (log rotation)
    };

    virtual ~LogSink() = default;

    // Everything handed over so far is history: the log is read anew from its
    // first byte, and line numbers start again at 1.
    virtual void Restarted(Restart why) = 0;
    // Whole lines only, each with its end mark (CR, LF or CR LF; a CR LF pair
    // is never cut). `firstLine` is the 1-based line number of the first.
    virtual void Bytes(QByteArrayView lines, qint64 firstLine) = 0;
    // The follow has ended: the log was deleted or can no longer be read.
    virtual void Gone(const QString& reason) = 0;
};
