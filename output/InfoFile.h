#pragma once

#include <QByteArray>
#include <QString>

// The info file beside a log (or zorv1_cw.info for pasted text): the one place
// that writes it. A load starts it with the header; every frame shown replaces
// it with that frame's report. Each write replaces the file whole, in
// Windows-1252 (characters the code page lacks become "?"), so a reader never
// sees half of one; a file that already holds those bytes is left as it is
// (ReplaceFileIfChanged). Each returns why the file could not be written, or
// an empty string.
namespace InfoFile {

// The three lines a load writes before any frame is shown: the title with a
// credit line, 52 "=" and an empty line, each ending CR LF.
QByteArray Header();

QString WriteHeader(const QString& infoPath);
QString WriteReport(const QString& infoPath, const QString& report);

}  // namespace InfoFile
