/*
 * Builds the fixed info-file header in Windows-1252 and writes it as the whole file, returning
 * ReplaceFile's result.
 */
#include "decoding/InfoHeader.h"

#include "platform/ReplaceFile.h"
#include "platform/Windows1252.h"

QByteArray InfoHeader() {
    const QString text = QStringLiteral("ZORV-I Telemetry Decoder   by the zorv1-cw developers\r\n") +
                         QString(52, u'=') + QStringLiteral("\r\n\r\n");
    return Windows1252::Encode(text);
}

QString WriteInfoHeader(const QString& infoPath) { return ReplaceFile(infoPath, InfoHeader()); }
