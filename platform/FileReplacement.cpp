#include "platform/FileReplacement.h"

#include "platform/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A short name of its own, as ReplaceFile's, so any name the file system
// allows at `path` can be written.
constexpr char kTempName[] = ".zorvXXXXXX";

// Makes an empty file from the mkstemp pattern `pattern`; gives its name and 0,
// or the errno.
int MakeFile(QByteArray pattern, QString& made) {
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return errno;
    ::close(fd);
    made = QFile::decodeName(pattern);
    return 0;
}

}  // namespace

FileReplacement::FileReplacement(const QString& path) : path_(path) {
    if (path.isEmpty()) {
        error_ = QString::fromLocal8Bit(std::strerror(ENOENT));
        return;
    }
    const QByteArray target = QFile::encodeName(path);
    const qsizetype slash = target.lastIndexOf('/');
    const int error = MakeFile((slash < 0 ? QByteArray() : target.left(slash + 1)) + kTempName, written_);
    inFolder_ = error == 0;
    if (inFolder_) return;
    // Only a file that exists may still be written in place.
    const QFileInfo existing(path);
    if (error != EACCES || !existing.isFile() || existing.isSymLink() ||
        MakeFile(QFile::encodeName(QDir::tempPath()) + '/' + kTempName, written_) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(error));
    }
}

FileReplacement::~FileReplacement() {
    if (!written_.isEmpty()) QFile::remove(written_);
}

QString FileReplacement::Commit() {
    if (!error_.isEmpty()) return error_;
    const QString written = std::exchange(written_, QString());
    if (inFolder_) return PutFileInPlace(written, path_);
    QFile file(written);
    const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString readError = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    file.remove();
    return readError.isEmpty() ? ReplaceFile(path_, contents) : readError;
}
