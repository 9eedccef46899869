#pragma once

#include <QString>
#include <QtGlobal>

// Which file a name or an open descriptor stands for: its device and inode.
// A log rotated away (renamed, a new file made under the old name) keeps its
// size for a while and may even grow past the old one, so only this tells the
// new file from the old.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;  // false: no such file, or it could not be looked at

    bool operator==(const FileIdentity&) const = default;

    // The file at `path`, following symbolic links as an open would.
    static FileIdentity OfPath(const QString& path);
    // The file an open descriptor reads, however it has been renamed since.
    static FileIdentity OfDescriptor(int fd);
};
