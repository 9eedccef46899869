/*
 * Converts between the code page's bytes and UTF-16, one character per byte each way: bytes
 * outside 0x80..0x9F equal their Latin-1 code point, and the 32 in that range go through the
 * table. Decode and Encode keep the length.
 */
#include "platform/Windows1252.h"

#include <array>

namespace {

// Bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QChar Windows1252::ToChar(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return QChar(kHighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString Windows1252::Decode(const char* data, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) out[i] = ToChar(static_cast<unsigned char>(data[i]));
    return text;
}

char Windows1252::FromChar(QChar ch) {
    const char16_t code = ch.unicode();
    // Characters below 0x80 or from 0xA0 to 0xFF keep their value; only the rest is searched in
    // the table.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == code) return static_cast<char>(0x80 + i);
    }
    return '?';
}

QByteArray Windows1252::Encode(QStringView text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    // Each UTF-16 unit is encoded on its own, so a character outside the BMP gives two '?' bytes.
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = FromChar(text[i]);
    return bytes;
}
