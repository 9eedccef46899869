#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole file at `path`, or the text "<missing>" when it cannot be opened,
// so that a comparison with the expected bytes fails with a readable message.
inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
