#pragma once

#include <QFile>
#include <QString>

// Opens a receiver log for reading. Returns an empty string on success,
// otherwise the reason ("No such file or directory", "Is a folder, not a file").
QString OpenLog(QFile& log);
