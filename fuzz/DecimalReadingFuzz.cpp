// Fuzz target: the chart's DecimalReading against a plain reading of the same
// rules, written straight from them with strtod doing the arithmetic.

#include "frame/DecimalReading.h"
#include "fuzz/FuzzText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// "&H" text: hex digits up to the first other one; 1-4 digits are a signed
// 16-bit pattern, 5-8 a signed 32-bit one, more give 0.
double PlainHex(const QString& t) {
    std::uint64_t bits = 0;
    int digits = 0;
    for (qsizetype i = 2; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int d;
        if (IsDigit(c)) d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else break;
        if (++digits <= 16) bits = bits * 16 + static_cast<std::uint64_t>(d);
    }
    if (digits > 8) return 0;
    if (digits > 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
}

// "&O" text: octal digits; up to 16 bits a signed 16-bit pattern, up to 32
// bits a signed 32-bit one, anything longer gives 0.
double PlainOctal(const QString& t) {
    std::uint64_t bits = 0;
    for (qsizetype i = 2; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'7') break;
        bits = bits * 8 + (c - u'0');
        if (bits > 0xFFFFFFFFu) return 0;
    }
    if (bits <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

double PlainDecimal(const QString& raw) {
    QString t;
    for (const QChar c : raw)
        if (c != u' ' && c != u'\t' && c != u'\n') t += c;
    if (t.size() >= 2 && t[0] == u'&' && (t[1] == u'h' || t[1] == u'H')) return PlainHex(t);
    if (t.size() >= 2 && t[0] == u'&' && (t[1] == u'o' || t[1] == u'O')) return PlainOctal(t);

    std::string number;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) number += char(t[i++].unicode());
    int digits = 0;
    for (; i < t.size() && IsDigit(t[i].unicode()); ++i, ++digits) number += char(t[i].unicode());
    if (i < t.size() && t[i] == u'.') {
        number += '.';
        for (++i; i < t.size() && IsDigit(t[i].unicode()); ++i, ++digits) number += char(t[i].unicode());
    }
    if (digits == 0) return 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) exponent += char(t[j++].unicode());
        if (j < t.size() && IsDigit(t[j].unicode())) {
            for (; j < t.size() && IsDigit(t[j].unicode()); ++j) exponent += char(t[j].unicode());
            number += exponent;
        }
    }
    // strtod rounds correctly: a number too small even for a subnormal comes
    // back as zero, one too large as infinity, which saturates to the largest
    // finite double so that the chart can scale it.
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) return std::copysign(DBL_MAX, value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    const double got = DecimalReading(text);
    const double want = PlainDecimal(text);
    if (!(got == want)) {
        std::fprintf(stderr, "DecimalReading(\"%s\") = %.17g, the plain reading gives %.17g\n",
                     text.toUtf8().constData(), got, want);
        std::abort();
    }
    return 0;
}
