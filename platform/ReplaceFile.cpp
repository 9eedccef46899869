#include "platform/ReplaceFile.h"

#include "platform/WriteAll.h"

#include <QFile>

#include <algorithm>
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

// The reason for ReplaceRefused, from the entry's own lstat: "" for a regular
// file or a symbolic link.
QString Refusal(const struct stat& entry) {
    const mode_t type = entry.st_mode & S_IFMT;
    if (type == S_IFREG || type == S_IFLNK) return {};
    if (type == S_IFDIR) return Reason(EISDIR);
    const char* what = type == S_IFCHR    ? "a character device"
                       : type == S_IFBLK  ? "a block device"
                       : type == S_IFIFO  ? "a named pipe"
                       : type == S_IFSOCK ? "a socket"
                                          : "no file";
    return QStringLiteral("Is %1, not a regular file").arg(QLatin1String(what));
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

// Fills `bytes` from the start of the file, or less when the file ends
// first. Gives 0 or the errno.
int ReadFromStart(int fd, QByteArray& bytes) {
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got), got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    return 0;
}

// Writes `contents` over the regular file `path` in place, for a folder that
// takes no new file. Only a file with a single name qualifies: through a
// symbolic or a hard link the bytes would land in a file other names share.
// The new bytes go over the old ones in one write of the full length, and the
// file is cut to that length only afterwards. Where the file system can, the
// space is reserved first, so a full disk fails before anything is written.
// A short write, or a cut that fails, is a failure: the old bytes the write
// covered, read beforehand, are put back and the file gets its old length.
// Gives 0 or the errno to report; `folderError` when the file does not
// qualify.
int WriteInPlace(const char* path, const QByteArray& contents, int folderError) {
    // Read access as well, for the bytes to put back: a file the user may
    // write but not read is not written in place.
    const int fd = ::open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? folderError : errno;
    const off_t size = contents.size();
    struct stat file {};
    QByteArray old;
    int error = 0;
    if (::fstat(fd, &file) != 0) error = errno;
    else if (!S_ISREG(file.st_mode) || file.st_nlink != 1) error = folderError;
    if (!error) {
        old.resize(static_cast<qsizetype>(std::min(size, file.st_size)));
        error = ReadFromStart(fd, old);
    }
    bool reserved = false;
#ifdef FALLOC_FL_KEEP_SIZE
    if (!error && size > file.st_size) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) reserved = true;
        else if (errno != EOPNOTSUPP && errno != ENOSYS) error = errno;
    }
#endif
    bool changed = false;
    if (!error) {
        ssize_t written;
        do written = ::pwrite(fd, contents.constData(), static_cast<size_t>(size), 0);
        while (written < 0 && errno == EINTR);
        if (written < 0) {
            error = errno;
        } else if (written != size) {
            // A short write gives no errno. With the room reserved, the file
            // size limit stopped it; otherwise most likely a full disk.
            error = reserved ? EFBIG : ENOSPC;
            changed = written > 0;
        }
    }
    if (!error && file.st_size > size && ::ftruncate(fd, size) != 0) {
        error = errno;
        changed = true;
    }
    if (changed) {
        // Over bytes the file had, so no new room is needed.
        (void)!::pwrite(fd, old.constData(), static_cast<size_t>(old.size()), 0);
        (void)!::ftruncate(fd, file.st_size);
    }
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

// True when the file at `path` already is what ReplaceFile would leave there:
// a regular file with this one name, of this user and group, which the user
// may write, holding exactly `contents`. One byte more than `contents` is read
// so that a longer file never passes.
bool HoldsAlready(const char* path, const QByteArray& contents) {
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat file {};
    bool same = ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 1 &&
                file.st_uid == ::geteuid() && file.st_gid == ::getegid() && file.st_size == contents.size() &&
                WriteDenied(path, file) == 0;
    if (same) {
        QByteArray bytes(contents.size() + 1, Qt::Uninitialized);
        same = ReadFromStart(fd, bytes) == 0 && bytes == contents;
    }
    ::close(fd);
    return same;
}

}  // namespace

QString ReplaceFileIfChanged(const QString& path, const QByteArray& contents) {
    if (!path.isEmpty() && HoldsAlready(QFile::encodeName(path).constData(), contents)) return {};
    return ReplaceFile(path, contents);
}

mode_t NewFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

QString ReplaceFile(const QString& path, const QByteArray& contents) {
    if (path.isEmpty()) return Reason(ENOENT);
    const QByteArray target = QFile::encodeName(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.left(slash + 1);

    // The entry itself, not what a symbolic link points at: the link is
    // replaced, so its target's mode and protection are not this file's.
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists) {
        if (QString refused = Refusal(existing); !refused.isEmpty()) return refused;
    }
    const bool regular = exists && S_ISREG(existing.st_mode);
    if (regular) {
        if (const int denied = WriteDenied(target.constData(), existing)) return Reason(denied);
    }

    QByteArray temp = folder + kTempName;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        const int error = errno;
        if (error != EACCES || !regular) return Reason(error);
        const int inPlace = WriteInPlace(target.constData(), contents, error);
        return inPlace ? Reason(inPlace) : QString();
    }

    const mode_t mode = regular ? (existing.st_mode & 07777) : NewFileMode();
    int error = 0;
    if (!WriteAll(fd, contents.constData(), static_cast<std::size_t>(contents.size()))) error = errno;
    if (!error && ::fchmod(fd, mode) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.constData(), target.constData()) != 0) error = errno;
    if (error) {
        ::unlink(temp.constData());
        return Reason(error);
    }
    return {};
}

QString PutFileInPlace(const QString& written, const QString& path) {
    const QByteArray source = QFile::encodeName(written);
    const QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (QString refused = exists ? Refusal(existing) : QString(); !refused.isEmpty()) {
        ::unlink(source.constData());
        return refused;
    }
    const bool regular = exists && S_ISREG(existing.st_mode);
    int error = regular ? WriteDenied(target.constData(), existing) : 0;
    const mode_t mode = regular ? (existing.st_mode & 07777) : NewFileMode();
    if (!error && ::chmod(source.constData(), mode) != 0) error = errno;
    if (!error && ::rename(source.constData(), target.constData()) != 0) error = errno;
    if (error) {
        ::unlink(source.constData());
        return Reason(error);
    }
    return {};
}

QString ReplaceRefused(const QString& path) {
    struct stat entry {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &entry) != 0) return {};
    return Refusal(entry);
}
