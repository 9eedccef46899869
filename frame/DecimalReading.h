#pragma once

#include <QStringView>

// Reads a text as a decimal number the way the chart reads the raw uplink
// command and status word fields: blanks, tabs and line feeds anywhere are
// skipped, then the longest leading part that forms a number is read
// (optional sign, digits, optional "." and digits, optional E or D exponent
// with optional sign and digits). The decimal point is always ".", whatever
// the user's settings. A text that does not begin with a number reads 0.
// "&H..." is read as hexadecimal (ReadAmpersandHex), "&O..." as octal.
//
// So hex fields read quite unlike their hex value: "1A2B" is 1, "3E8A" is
// 3 * 10^8, "0D12" is 0 * 10^12.
//
// Never fails and never gives inf or NaN: an exponent too large for a double
// saturates to the largest finite double (with the number's sign), one too
// small gives zero. The chart must be able to scale every value it is given.
double DecimalReading(QStringView text);
