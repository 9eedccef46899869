#include "output/AudioLog.h"

#include "output/UtcTimeText.h"

#include "frame/ConfidenceDigit.h"
#include "platform/FileReplacement.h"
#include "platform/ReplaceFile.h"
#include "platform/WriteAll.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names tried before giving up: pass1.txt, pass1-2.txt ... pass1-999.txt.
constexpr int kMaxNames = 999;
// A whole-file log goes out in blocks of this size.
constexpr std::size_t kBlock = 1 << 16;

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Puts the finished file `temp` under `name` unless `name` exists: a hard
// link, atomic and never replacing; where the file system has no hard links,
// a rename that refuses to replace. Gives 0 or the errno (EEXIST: taken).
int LinkWithoutReplacing(const QByteArray& temp, const QByteArray& name) {
    if (::link(temp.constData(), name.constData()) == 0) return 0;
    const int error = errno;
    if (error != EPERM && error != EOPNOTSUPP) return error;
    return ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0 ? 0
                                                                                                      : errno;
}

}  // namespace

AudioLog::AudioLog(const QString& audioPath, const QDateTime& start, Mode mode)
    : audioPath_(audioPath), start_(start), mode_(mode) {}

AudioLog::~AudioLog() {
    if (fd_ >= 0) ::close(fd_);
    // temp_ goes with it: an unfinished whole file leaves nothing behind.
}

QString AudioLog::Candidate(const QString& audioPath, int n) {
    const qsizetype slash = audioPath.lastIndexOf(u'/');
    const qsizetype dot = audioPath.lastIndexOf(u'.');
    // Only a suffix of the file's own name, and not the dot of a hidden file.
    const QString stem = dot > slash + 1 ? audioPath.left(dot) : audioPath;
    return n <= 1 ? stem + QStringLiteral(".txt") : QStringLiteral("%1-%2.txt").arg(stem).arg(n);
}

QString AudioLog::StreamName(const QDateTime& start) {
    return QStringLiteral("audio-") + start.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'Z';
}

std::string AudioLog::Line(const QDateTime& start, double seconds, std::string_view text,
                           std::span<const float> confidence) {
    if (confidence.size() != text.size()) confidence = {};
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
        if (!confidence.empty()) confidence = confidence.subspan(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
        if (!confidence.empty()) confidence = confidence.first(confidence.size() - 1);
    }
    if (text.empty()) return {};
    const QDateTime time =
        QDateTime::fromMSecsSinceEpoch(start.toMSecsSinceEpoch() + std::llround(seconds * 1000), Qt::UTC);
    char stamp[kMaxUtcTimeText];
    std::string line(stamp, UtcTimeText(time, stamp, UtcMilliseconds::Always));
    line += ' ';
    // A control character inside the text (a line break above all) would cut
    // the line or hide part of it.
    for (const char ch : text) line += static_cast<unsigned char>(ch) < ' ' ? ' ' : ch;
    if (!confidence.empty() && text.size() <= ConfidenceDigit::kMaxText) {
        line += '\t';
        for (const float sure : confidence) line += ConfidenceDigit::Digit(sure);
    }
    line += "\r\n";
    return line;
}

bool AudioLog::Fail(const QString& reason) {
    error_ = reason;
    return false;
}

template <typename TryName>
bool AudioLog::ClaimFreeName(TryName tryName) {
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString name = Candidate(audioPath_, n);
        const int error = tryName(QFile::encodeName(name));
        if (error == 0) {
            path_ = name;
            return true;
        }
        if (error != EEXIST)
            return Fail(QStringLiteral("cannot write the log %1: %2").arg(name, Reason(error)));
    }
    return Fail(QStringLiteral("no free name for the log: %1 to %2 all exist")
                    .arg(Candidate(audioPath_, 1), Candidate(audioPath_, kMaxNames)));
}

bool AudioLog::Open() {
    if (mode_ == Mode::Growing) {
        return ClaimFreeName([this](const QByteArray& name) {
            fd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
            return fd_ >= 0 ? 0 : errno;
        });
    }
    const QString first = Candidate(audioPath_, 1);
    temp_ = std::make_unique<FileReplacement>(first);
    const QString folder = QFileInfo(first).absolutePath();
    if (!temp_->Error().isEmpty())
        return Fail(QStringLiteral("cannot write in %1: %2").arg(folder, temp_->Error()));
    // Only a file in the log's own folder can be linked there; FileReplacement
    // falls back to the system's temporary folder when this one takes no file.
    if (QFileInfo(temp_->WritePath()).absolutePath() != folder)
        return Fail(QStringLiteral("cannot write in %1: %2").arg(folder, Reason(EACCES)));
    fd_ = ::open(QFile::encodeName(temp_->WritePath()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) return Fail(QStringLiteral("cannot write in %1: %2").arg(folder, Reason(errno)));
    return true;
}

bool AudioLog::Write(const std::string& bytes) {
    if (WriteAll(fd_, bytes.data(), bytes.size())) return true;
    return Fail(QStringLiteral("cannot write the log: %1").arg(Reason(errno)));
}

bool AudioLog::AddLine(double seconds, std::string_view text, std::span<const float> confidence) {
    if (fd_ < 0 || !error_.isEmpty()) return false;
    const std::string line = Line(start_, seconds, text, confidence);
    if (line.empty()) return true;
    ++lines_;
    if (mode_ == Mode::Growing) return Write(line);
    held_ += line;
    if (held_.size() < kBlock) return true;
    const bool written = Write(held_);
    held_.clear();
    return written;
}

bool AudioLog::Finish() {
    if (fd_ < 0 || !error_.isEmpty())
        return error_.isEmpty() ? Fail(QStringLiteral("the log is not open")) : false;
    if (mode_ == Mode::Growing) {
        const int closed = ::close(std::exchange(fd_, -1));
        return closed == 0 || Fail(QStringLiteral("cannot write the log: %1").arg(Reason(errno)));
    }
    bool written = Write(held_);
    held_.clear();
    // The bytes are on the disk before the name is, so a crash cannot leave a
    // log under its name that is cut short.
    if (written && (::fchmod(fd_, NewFileMode()) != 0 || ::fdatasync(fd_) != 0))
        written = Fail(QStringLiteral("cannot write the log: %1").arg(Reason(errno)));
    if (::close(std::exchange(fd_, -1)) != 0 && written)
        written = Fail(QStringLiteral("cannot write the log: %1").arg(Reason(errno)));
    const QByteArray temp = QFile::encodeName(temp_->WritePath());
    if (written)
        written = ClaimFreeName([&](const QByteArray& name) { return LinkWithoutReplacing(temp, name); });
    temp_.reset();
    return written;
}
