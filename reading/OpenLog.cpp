#include "reading/OpenLog.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString FolderReason() { return QStringLiteral("Is a folder, not a file"); }

}  // namespace

QString OpenLog(QFile& log) {
    // Qt refuses folders with a vague message; say plainly what it is.
    if (QFileInfo(log.fileName()).isDir()) return FolderReason();
    if (!log.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return log.errorString();
    return {};
}

QString OpenRegularLog(QFile& log) {
    // O_NONBLOCK: opening a named pipe does not wait for its writer. A regular
    // file reads as it always does.
    const QByteArray name = QFile::encodeName(log.fileName());
    struct stat info {};
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        // A socket cannot be opened at all; say what it is rather than why.
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            return QStringLiteral("Is not a regular file");
        return qt_error_string(openError);
    }
    QString error;
    if (::fstat(fd, &info) != 0) error = qt_error_string(errno);
    else if (S_ISDIR(info.st_mode)) error = FolderReason();
    else if (!S_ISREG(info.st_mode)) error = QStringLiteral("Is not a regular file");
    if (!error.isEmpty()) {
        ::close(fd);
        return error;
    }
    if (!log.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        error = log.errorString();
        ::close(fd);
    }
    return error;
}
