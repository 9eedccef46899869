#pragma once

#include "platform/FileIdentity.h"
#include "reading/LogSink.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

// Follows one log file as a receiver writes it, handing each complete line to
// a LogSink once. A line whose end has not been written yet is held back until
// it has, so a frame written in two pieces reaches the sink whole, once.
//
// It looks at the log when the file system reports a change to the file or
// its folder, and on a timer as well, for file systems that report nothing
// (network shares); either can be switched off.
//
// A log that gets shorter than what was read of it, or whose name now leads to
// another file (rotation: renamed away, a new one made), is read again from
// its start. Before that, whatever the old file still held is read to its
// end, its last line too. A log whose name leads nowhere for longer than a
// grace time (a rotation's rename and create are two steps), whose name now
// leads to something other than a regular file (a folder, a named pipe), or
// that can no longer be read ends the follow.
//
// A look reads at most kPartBytes; more waits for the next look, which comes
// at once from the event loop. A long log is thus caught up with in parts,
// and whatever the event loop has to do meanwhile (a request to stop, the
// window's own events) is done between two parts.
class LogFollower : public QObject {
    Q_OBJECT

public:
    struct Watch {
        bool notify = true;  // the file system's change notification
        int pollMs = 200;    // look this often as well; 0: never
        int graceMs = 1000;  // how long the name may lead nowhere
    };

    // The most one look reads of the log.
    static constexpr qint64 kPartBytes = 1 << 18;

    LogFollower(const QString& path, LogSink& sink, Watch watch, QObject* parent = nullptr);
    ~LogFollower() override;

    // Opens the log and hands over the first part of what it holds now, the
    // rest as the event loop runs. Returns why it cannot be followed (then
    // nothing reached the sink), or an empty string.
    QString Start();
    // Ends the follow; the sink hears nothing more. The sink may call it.
    void Stop();
    bool Following() const { return following_; }
    // What the batch decoder and the window tell when the log named `path` is
    // read again from its start (not for Restart::Start): "pass.txt was
    // truncated: reading it again from its start".
    static QString RestartNote(const QString& path, LogSink::Restart why);
    // Reads what was written since the last look, as notification and polling do.
    void Check();

private:
    QString Open();
    void Restart(LogSink::Restart why);
    enum class Read {
        AtEnd,   // all the open file holds is handed over
        More,    // a part is handed over, more is to come
        Failed,  // the file cannot be read
    };
    // Reads on in the open file, at most kPartBytes.
    Read ReadOn();
    // After a read: the next part at once, or the end of the follow.
    void GoOn(Read read);
    void HandOver(QByteArrayView data);
    void EndLastLine();
    void CheckMissing();
    void End(const QString& reason);
    void WatchPaths();

    QString path_;
    LogSink& sink_;
    Watch watch_;
    QFile file_;
    FileIdentity identity_;
    qint64 offset_ = 0;     // bytes of the file read so far
    QByteArray pending_;    // the start of a line whose end is still to come
    qint64 nextLine_ = 1;   // number of the line pending_ starts
    bool afterCr_ = false;  // the last line handed over ended with CR: an LF next belongs to it
    bool following_ = false;
    bool checking_ = false;  // a sink that runs the event loop must not start a second look
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer poll_;
    QTimer more_;           // reads the next part of a log not yet caught up with
    QTimer missing_;        // looks again while the name leads nowhere
    qint64 missingMs_ = 0;  // how long it has led nowhere
};
