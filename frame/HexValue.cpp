/*
 * Reads hexadecimal text into a signed integer, accepting an optional "0x" or "&H" prefix. Blanks,
 * tabs and line feeds between digits are skipped, and the first non-hex character ends the
 * reading.
 */
#include "frame/HexValue.h"

namespace {

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

bool IsSkipped(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// Reads hex digits from `digits` (the text after "&H").
std::int32_t ReadDigits(QStringView digits) {
    std::uint32_t bits = 0;
    int count = 0;
    for (const QChar ch : digits) {
        const char16_t c = ch.unicode();
        if (IsSkipped(c)) continue;
        const int d = HexDigit(c);
        if (d < 0) break;
        // A ninth digit makes the whole reading 0, and the check comes before the shift could lose
        // bits.
        if (++count > 8) return 0;
        bits = (bits << 4) | static_cast<std::uint32_t>(d);
    }
    // Up to four digits form a signed 16-bit pattern, so "FFFF" gives -1 and "8000" gives -32768;
    // five to eight digits form a 32-bit one.
    if (count <= 4) return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    return static_cast<std::int32_t>(bits);
}

char16_t Upper(QChar ch) { return ch.toUpper().unicode(); }

}  // namespace

std::int32_t ReadAmpersandHex(QStringView text) { return ReadDigits(text.mid(2)); }

std::int32_t HexValue(QStringView text) {
    const char16_t first = text.size() > 0 ? Upper(text[0]) : 0;
    const char16_t second = text.size() > 1 ? Upper(text[1]) : 0;
    if (first == u'0' && second == u'X') return ReadDigits(text.mid(2));
    if (first == u'&' && second == u'H') return ReadAmpersandHex(text);
    return ReadDigits(text);
}
