#include "platform/ReplaceFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The temporary file's name, whatever the target is called: 11 bytes, well
// inside the 255 that a folder entry may have, where "." + name + a suffix
// would not be for the longest names.
constexpr char kTempName[] = ".zorvXXXXXX";

// Mode for a file that does not exist yet: what open(2) would give under the
// process's umask. mkstemp creates 0600, which would hide reports from others.
mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// 0 when the user may write the existing regular file `path`, else the errno
// to report. The system decides for everyone but root, ACLs and read-only
// mounts included. Root is granted every write, so for root the mode bits
// stand for the protection the owner chose: a file without any write bit is
// not written.
int WriteDenied(const char* path, const struct stat& existing) {
    if (::geteuid() == 0) return (existing.st_mode & 0222) != 0 ? 0 : EACCES;
    return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool WriteAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

QString ReplaceFile(const QString& path, const QByteArray& contents) {
    if (path.isEmpty()) return Reason(ENOENT);
    const QByteArray target = QFile::encodeName(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);

    // The entry itself, not what a symbolic link points at: the link is
    // replaced, so its target's mode and protection are not this file's.
    struct stat existing {};
    const bool regular = ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (regular) {
        if (const int denied = WriteDenied(target.constData(), existing)) return Reason(denied);
    }

    QByteArray temp = folder + kTempName;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Reason(errno);

    const mode_t mode = regular ? (existing.st_mode & 07777) : NewFileMode();
    int error = 0;
    if (!WriteAll(fd, contents.constData(), contents.size())) error = errno;
    if (!error && ::fchmod(fd, mode) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.constData(), target.constData()) != 0) error = errno;
    if (error) {
        ::unlink(temp.constData());
        return Reason(error);
    }
    return {};
}
