#pragma once

#include <QStringView>
#include <cstdint>

// Reads a hexadecimal field text ("9C", "0x9c", "&H9C", "F012") as a signed
// integer. One to four digits are a 16-bit pattern read in two's complement,
// so "FFFF" is -1 and a two-digit field is always 0..255. Reading stops at the
// first character that is no hex digit; blanks, tabs and line feeds are skipped.
// Never fails: a text without digits gives 0.
//
// Longer texts never come from a frame; five to eight digits read as a 32-bit
// pattern, more than eight give 0 (the value does not fit).
std::int32_t HexValue(QStringView text);

// The reading of a text that begins with "&H" (or "&h"), used by HexValue and by
// the chart's decimal reading.
std::int32_t ReadAmpersandHex(QStringView text);
