#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

// Replaces the file at `path` with `contents` as a whole: the bytes go to a new
// file in the same folder, which is then renamed over the old one. A crash or a
// full disk therefore leaves either the old file or the new one, never a cut one.
// The temporary file has a short name of its own, so any name the file system
// allows at `path` can be written.
//
// A link at `path`, symbolic or hard, is replaced by a new file; whatever it
// pointed at, or shared its contents, is never written.
//
// Anything else at `path` that is no regular file (a device such as /dev/full,
// a named pipe, a socket, a folder) is left as it is and reported
// (ReplaceRefused): a rename over it would swap the node for a file and cut
// off whatever reads or writes through it.
//
// An existing file the user may not write (mode 0444, say) is left as it is
// and reported as a failure, although the folder would let it be replaced: the
// protection is the user's own choice. Root passes every permission check, so
// for root a file without any write bit counts as protected.
//
// When the folder takes no new file but the file at `path` is writable (and is
// no link), the file is written in place: the whole contents in one write over
// the old bytes, then cut to their length. A short write is a failure, after
// which the file gets its old bytes back; only a crash during that one write
// could leave a mix of old and new.
//
// Returns an empty string on success, otherwise the reason, ready to show
// ("Permission denied").
QString ReplaceFile(const QString& path, const QByteArray& contents);

// As ReplaceFile, except that a file at `path` which already is what the
// replacement would make (a regular file with no other name, of this user and
// group, writable by the user, holding exactly `contents`) is left as it is:
// the info file is rewritten on every keystroke in the paste box, mostly with
// the report it already holds. A protected file is still reported.
QString ReplaceFileIfChanged(const QString& path, const QByteArray& contents);

// Why the entry at `path` is not to be replaced: "" when there is none, or it
// is a regular file or a symbolic link; otherwise the reason, ready to show
// ("Is a character device, not a regular file", "Is a directory"). The
// writers check it when they put a file in place; a caller that would first
// do long work for the file may ask it beforehand.
QString ReplaceRefused(const QString& path);

// Puts the finished file `written`, a file of this process in the same folder
// as `path`, in place of `path` by a rename, with the same rules as
// ReplaceFile: a protected file or a node that is no file at `path` is left as
// it is and reported, the mode of the file replaced is kept, a new file gets the umask's mode.
// `written` is gone afterwards, put in place or removed. Returns an empty
// string on success, otherwise the reason, ready to show.
QString PutFileInPlace(const QString& written, const QString& path);

// Mode for a file that does not exist yet: what open(2) would give under the
// process's umask. mkstemp creates 0600, which would hide a file from others.
mode_t NewFileMode();
