#include "reading/LogFollower.h"

#include "reading/OpenLog.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

constexpr qint64 kReadSize = 1 << 16;
// How often a name that leads nowhere is looked at again within the grace time.
constexpr int kMissingStepMs = 50;

// The number of lines that `data` ends: CR, LF and CR LF each end one.
qint64 CountLineEnds(QByteArrayView data) {
    qint64 ends = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\r') ++ends;
        else if (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')) ++ends;
    }
    return ends;
}

}  // namespace

LogFollower::LogFollower(const QString& path, LogSink& sink, Watch watch, QObject* parent)
    : QObject(parent), path_(path), sink_(sink), watch_(watch) {
    connect(&poll_, &QTimer::timeout, this, &LogFollower::Check);
    more_.setSingleShot(true);
    more_.setInterval(0);
    connect(&more_, &QTimer::timeout, this, &LogFollower::Check);
    missing_.setSingleShot(true);
    connect(&missing_, &QTimer::timeout, this, &LogFollower::CheckMissing);
}

LogFollower::~LogFollower() = default;

QString LogFollower::Open() {
    file_.close();
    file_.setFileName(path_);
    // A pipe or a device has no start to read again and no size to compare.
    if (QString error = OpenRegularLog(file_); !error.isEmpty()) return error;
    identity_ = FileIdentity::OfDescriptor(file_.handle());
    return {};
}

QString LogFollower::Start() {
    Stop();
    if (QString error = Open(); !error.isEmpty()) return error;
    following_ = true;
    if (watch_.notify) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &LogFollower::Check);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &LogFollower::Check);
        WatchPaths();
    }
    if (watch_.pollMs > 0) poll_.start(watch_.pollMs);
    Restart(LogSink::Restart::Start);
    GoOn(ReadOn());
    return {};
}

void LogFollower::Stop() {
    following_ = false;
    poll_.stop();
    missing_.stop();
    more_.stop();
    if (watcher_) {
        // Stop may come from the watcher's own signal (a look that ends the
        // follow), so the watcher goes only once that signal is over.
        watcher_->disconnect(this);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    file_.close();
}

void LogFollower::WatchPaths() {
    // The file itself reports writes; its folder reports a new file under the
    // name, which the file's own watch cannot see once it was renamed away.
    // A file renamed or deleted drops out of the watch, so it is added again.
    if (!watcher_) return;
    if (!watcher_->files().contains(path_) && QFileInfo::exists(path_)) watcher_->addPath(path_);
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_->directories().contains(folder)) watcher_->addPath(folder);
}

QString LogFollower::RestartNote(const QString& path, LogSink::Restart why) {
    return QStringLiteral("%1 was %2: reading it again from its start")
        .arg(path,
             why == LogSink::Restart::Truncated ? QStringLiteral("truncated") : QStringLiteral("replaced"));
}

void LogFollower::Restart(LogSink::Restart why) {
    offset_ = 0;
    pending_.clear();
    nextLine_ = 1;
    afterCr_ = false;
    sink_.Restarted(why);
}

void LogFollower::Check() {
    if (!following_ || checking_) return;
    checking_ = true;
    WatchPaths();
    if (file_.size() < offset_) Restart(LogSink::Restart::Truncated);
    Read read = ReadOn();
    // What the open file holds comes first: lines written before a rename or
    // a delete belong to the log as much as any. Only once they are all
    // handed over is the name looked at.
    const FileIdentity named = read == Read::AtEnd ? FileIdentity::OfPath(path_) : identity_;
    if (!following_) {
        // The sink ended the follow.
    } else if (!named.valid) {
        // Perhaps the middle of a rotation: the old name comes back soon.
        if (!missing_.isActive()) {
            missingMs_ = 0;
            missing_.start(kMissingStepMs);
        }
    } else if (named != identity_) {
        missing_.stop();
        EndLastLine();
        const QString error = Open();
        if (!error.isEmpty()) {
            checking_ = false;
            End(error);
            return;
        }
        WatchPaths();
        Restart(LogSink::Restart::Replaced);
        read = ReadOn();
    } else {
        missing_.stop();
    }
    checking_ = false;
    GoOn(read);
}

void LogFollower::GoOn(Read read) {
    if (!following_) return;
    if (read == Read::Failed) End(file_.errorString());
    else if (read == Read::More) more_.start();
}

void LogFollower::CheckMissing() {
    if (!following_) return;
    if (FileIdentity::OfPath(path_).valid) return Check();
    missingMs_ += kMissingStepMs;
    if (missingMs_ < watch_.graceMs) {
        missing_.start(kMissingStepMs);
        return;
    }
    // Gone for good: what the old file still holds is read to its end first.
    if (ReadOn() == Read::More) {
        missing_.start(0);
        return;
    }
    if (!following_) return;
    EndLastLine();
    End(QStringLiteral("The log was deleted or renamed"));
}

LogFollower::Read LogFollower::ReadOn() {
    if (!file_.isOpen() || !file_.seek(offset_)) return Read::Failed;
    QByteArray chunk(kReadSize, Qt::Uninitialized);
    for (qint64 read = 0; read < kPartBytes;) {
        const qint64 got = file_.read(chunk.data(), kReadSize);
        if (got < 0) return Read::Failed;
        if (got == 0) return Read::AtEnd;
        offset_ += got;
        read += got;
        HandOver(QByteArrayView(chunk.constData(), got));
        if (!following_) return Read::AtEnd;  // the sink stopped the follow
    }
    return Read::More;
}

void LogFollower::HandOver(QByteArrayView data) {
    if (afterCr_ && pending_.isEmpty() && !data.isEmpty()) {
        afterCr_ = false;
        if (data.front() == '\n') data = data.sliced(1);  // the rest of a CR LF handed over already
    }
    // Only whole lines go out; the rest waits for its end.
    qsizetype last = data.size() - 1;
    while (last >= 0 && data[last] != '\n' && data[last] != '\r') --last;
    if (last < 0) {
        pending_.append(data);
        return;
    }
    QByteArray lines = std::move(pending_);
    lines.append(data.first(last + 1));
    pending_ = data.sliced(last + 1).toByteArray();
    afterCr_ = lines.back() == '\r';
    const qint64 first = nextLine_;
    nextLine_ += CountLineEnds(lines);
    sink_.Bytes(lines, first);
}

void LogFollower::EndLastLine() {
    // The file is done with: its last line needs no end mark, as in any log.
    if (pending_.isEmpty()) return;
    QByteArray line = std::move(pending_);
    pending_.clear();
    line.append('\n');
    sink_.Bytes(line, nextLine_++);
}

void LogFollower::End(const QString& reason) {
    if (!following_) return;
    Stop();
    sink_.Gone(reason);
}
