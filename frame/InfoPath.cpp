#include "frame/InfoPath.h"

#include <QFile>
#include <sys/stat.h>

namespace {

// Compares the files themselves, so that links and different spellings of the
// same path are caught too.
bool SameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

QString InfoPathForLog(const QString& logPath) {
    const qsizetype nameStart = logPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = logPath.indexOf(u'.', nameStart);
    QString info = (dot < 0 ? logPath : logPath.left(dot)) + QStringLiteral(".info");
    // A log whose own name is its info name: put the report beside it instead.
    // Repeated for the odd case that the longer name is a link to the log too.
    if (SameFile(info, logPath)) info = logPath + ".info";
    while (SameFile(info, logPath)) info += ".info";
    return info;
}
