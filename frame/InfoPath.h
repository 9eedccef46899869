#pragma once

#include <QString>

// The info file that belongs to a log: in the log's folder, named after the
// log's file name up to its first "." ("pass1.txt" and "pass1.2009.txt" both
// give "pass1.info"; a name without "." gets ".info" appended). Dots in folder
// names do not count, so the report never leaves the log's folder.
//
// The info file is rewritten on every display, so it must never be the log
// itself: when the name above is the log (a log called "pass1.info", or a link
// to it), the log's full name followed by ".info" is used instead.
QString InfoPathForLog(const QString& logPath);

// The info file of pasted text, in the working folder.
inline QString PastedTextInfoPath() { return QStringLiteral("zorv1_cw.info"); }
