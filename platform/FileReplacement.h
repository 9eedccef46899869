#pragma once

#include <QString>

// A file that is written by name (by a library that opens it itself) and then
// replaces the file at `path` as a whole, the way ReplaceFile does for bytes
// in memory: until Commit() the file at `path` is untouched, and a write that
// fails or is abandoned leaves no half-written file anywhere.
//
// The new file is made in the target's folder, so Commit() is a rename. When
// that folder takes no new file but the file at `path` may be written, the
// new file goes to the system's temporary folder instead and Commit() hands
// its bytes to ReplaceFile, which then writes them over the old ones in place.
class FileReplacement {
public:
    explicit FileReplacement(const QString& path);
    ~FileReplacement();  // removes the new file unless it was put in place
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Why no new file could be made (empty when it was); Commit then fails with it.
    const QString& Error() const { return error_; }
    // Where to write: an empty file that exists.
    const QString& WritePath() const { return written_; }

    // Puts the written file in place of `path`. Returns an empty string on
    // success, otherwise the reason, ready to show.
    QString Commit();

private:
    QString path_;
    QString written_;
    QString error_;
    bool inFolder_ = false;  // written_ lies in path_'s folder
};
