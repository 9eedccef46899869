/*
 * Reads a file's device and inode with stat or fstat, both through FromStat.
 */
#include "platform/FileIdentity.h"

#include <QFile>
#include <sys/stat.h>

namespace {

FileIdentity FromStat(int result, const struct stat& info) {
    // A failed call gives the default: zero ids and not valid.
    if (result != 0) return {};
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino), true};
}

}  // namespace

FileIdentity FileIdentity::OfPath(const QString& path) {
    struct stat info {};
    return FromStat(::stat(QFile::encodeName(path).constData(), &info), info);
}

FileIdentity FileIdentity::OfDescriptor(int fd) {
    struct stat info {};
    return FromStat(::fstat(fd, &info), info);
}
