#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The 8-bit code page that receiver logs from older Windows tools use and that
// info files are written in. Qt without ICU has no converter for it, so the
// table lives here.
class Windows1252 {
public:
    // Every byte has a character; the five bytes Windows leaves undefined
    // (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the same value,
    // as Windows' own conversion does.
    static QChar ToChar(unsigned char byte);
    static QString Decode(const char* data, qsizetype size);
    static QString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }

    // A character the code page lacks is written as "?".
    static char FromChar(QChar ch);
    static QByteArray Encode(QStringView text);
};
