// Fuzz target: HexValue against a plain reading of the same rules.
//
// "0x"/"0X" or "&h"/"&H" in front is dropped; blanks, tabs and line feeds are
// skipped; hex digits are read up to the first other character; one to four
// digits are a signed 16-bit pattern, five to eight a signed 32-bit pattern,
// more than eight give 0, none give 0.

#include "frame/HexValue.h"
#include "fuzz/FuzzText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::int32_t PlainHexValue(const QString& text) {
    qsizetype i = 0;
    if (text.size() >= 2 && ((text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) ||
                             (text[0] == u'&' && (text[1] == u'h' || text[1] == u'H'))))
        i = 2;
    std::uint64_t bits = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ' || c == u'\t' || c == u'\n') continue;
        int d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else break;
        ++digits;
        if (digits <= 16) bits = bits * 16 + static_cast<std::uint64_t>(d);
    }
    if (digits > 8) return 0;
    if (digits > 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    const std::int32_t got = HexValue(text);
    const std::int32_t want = PlainHexValue(text);
    if (got != want) {
        std::fprintf(stderr, "HexValue(\"%s\") = %d, the plain reading gives %d\n", text.toUtf8().constData(),
                     got, want);
        std::abort();
    }
    return 0;
}
