/*
 * Writes the info file: the header text and each report are encoded to Windows-1252 and handed to
 * ReplaceFileIfChanged through one helper, so both get the same encoding and whole-file
 * replacement.
 */
#include "output/InfoFile.h"

#include "platform/ReplaceFile.h"
#include "platform/Windows1252.h"

namespace InfoFile {
namespace {

QString Write(const QString& infoPath, const QString& text) {
    return ReplaceFileIfChanged(infoPath, Windows1252::Encode(text));
}

QString HeaderText() {
    return QStringLiteral("ZORV-I Telemetry Decoder   by the zorv1-cw developers\r\n") + QString(52, u'=') +
           QStringLiteral("\r\n\r\n");
}

}  // namespace

// The same text WriteHeader writes, so callers get identical bytes.
QByteArray Header() { return Windows1252::Encode(HeaderText()); }

QString WriteHeader(const QString& infoPath) { return Write(infoPath, HeaderText()); }

QString WriteReport(const QString& infoPath, const QString& report) { return Write(infoPath, report); }

}  // namespace InfoFile
