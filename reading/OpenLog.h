#pragma once

#include <QFile>
#include <QString>

// Opens a receiver log for reading. Returns an empty string on success,
// otherwise the reason ("No such file or directory", "Is a folder, not a file").
QString OpenLog(QFile& log);

// Opens a log that has to be a regular file, as a log that is read again from
// its start or followed must be. A named pipe, a device or a socket is refused
// ("Is not a regular file"), and so is a folder: the file is opened without
// waiting for a writer and then looked at, so a name that changes its kind
// between the look and the open cannot make this wait.
QString OpenRegularLog(QFile& log);
