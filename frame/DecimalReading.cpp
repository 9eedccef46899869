#include "frame/DecimalReading.h"

#include "frame/HexValue.h"

#include <QString>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

bool IsSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Octal counterpart of ReadAmpersandHex: up to 16 bits read as a signed 16-bit
// pattern, up to 32 bits as a signed 32-bit pattern, anything longer gives 0.
std::int32_t ReadAmpersandOctal(QStringView text) {
    std::uint64_t bits = 0;
    for (const QChar c : text.mid(2)) {
        if (c < u'0' || c > u'7') break;
        bits = (bits << 3) | static_cast<std::uint64_t>(c.unicode() - u'0');
        if (bits > 0xFFFFFFFFu) return 0;
    }
    if (bits <= 0xFFFFu) return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// A number that from_chars cannot represent: decide from its rough decimal
// order whether it overflowed (saturate) or underflowed (zero).
double OutOfRange(bool negative, long long order) {
    const double magnitude = order > 0 ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -magnitude : magnitude;
}

}  // namespace

double DecimalReading(QStringView text) {
    QString packed;
    packed.reserve(text.size());
    for (const QChar c : text)
        if (!IsSkipped(c)) packed.append(c);

    if (packed.size() >= 2 && packed[0] == u'&') {
        const QChar kind = packed[1].toUpper();
        if (kind == u'H') return ReadAmpersandHex(packed);
        if (kind == u'O') return ReadAmpersandOctal(packed);
    }

    // Collect the longest leading number as plain ASCII for from_chars,
    // which ignores the locale (the decimal point here is always ".").
    std::string ascii;
    qsizetype i = 0;
    const qsizetype n = packed.size();
    bool negative = false;
    if (i < n && (packed[i] == u'+' || packed[i] == u'-')) {
        negative = packed[i] == u'-';
        if (negative) ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    long long integerOrder = 0;  // significant integer digits, for range checks
    for (; i < n && IsDigit(packed[i]); ++i, ++mantissaDigits) {
        if (integerOrder > 0 || packed[i] != u'0') ++integerOrder;
        ascii += static_cast<char>(packed[i].unicode());
    }
    if (i < n && packed[i] == u'.') {
        ascii += '.';
        for (++i; i < n && IsDigit(packed[i]); ++i, ++mantissaDigits)
            ascii += static_cast<char>(packed[i].unicode());
    }
    if (mantissaDigits == 0) return 0.0;

    // An exponent counts only if at least one digit follows the letter and
    // its optional sign; "12E" reads 12.
    long long exponent = 0;
    if (i < n) {
        const QChar marker = packed[i].toUpper();
        if (marker == u'E' || marker == u'D') {
            qsizetype j = i + 1;
            bool negativeExponent = false;
            if (j < n && (packed[j] == u'+' || packed[j] == u'-')) {
                negativeExponent = packed[j] == u'-';
                ++j;
            }
            if (j < n && IsDigit(packed[j])) {
                ascii += negativeExponent ? "e-" : "e";
                for (; j < n && IsDigit(packed[j]); ++j) {
                    ascii += static_cast<char>(packed[j].unicode());
                    // Only the sign of the order matters; clamp to stay defined.
                    if (exponent < 1'000'000) exponent = exponent * 10 + (packed[j].unicode() - u'0');
                }
                if (negativeExponent) exponent = -exponent;
            }
        }
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) return OutOfRange(negative, integerOrder + exponent);
    if (error != std::errc()) return 0.0;
    return value;
}
