#pragma once

#include "frame/FrameSink.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Receives a log that LogFollower reads as it grows. Whatever reads frames out
// of the bytes (the plain line rule, or a rule that finds frames anywhere)
// sits behind this, so the follower need not know how frames are found.
class LogSink {
public:
    // Why the log is read again from its start; told on to the frames' sink.
    using Restart = FrameSink::Restart;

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
