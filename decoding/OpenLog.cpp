#include "decoding/OpenLog.h"

#include <QFileInfo>

QString OpenLog(QFile& log) {
    // Qt refuses folders with a vague message; say plainly what it is.
    if (QFileInfo(log.fileName()).isDir()) return QStringLiteral("Is a folder, not a file");
    if (!log.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return log.errorString();
    return {};
}
