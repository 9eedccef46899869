#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Number to text the way the operator's regional settings write numbers:
// the decimal separator comes from the locale environment, digits are never
// grouped. The frame display and the chart both use these.
namespace NumberText {

// The decimal separator of a locale name as found in LC_ALL, LC_NUMERIC or
// LANG ("de_DE.UTF-8", "fr_FR@euro", "C"). Qt's own locale data answers, so
// the system need not have the locale installed. Unknown names give ".".
QChar DecimalSeparatorOfLocale(QStringView localeName);

// POSIX order: the first non-empty of LC_ALL, LC_NUMERIC and LANG decides.
QChar DecimalSeparatorFromEnvironment(QStringView lcAll, QStringView lcNumeric, QStringView lang);

// The separator of this process's environment, read on the first call only:
// the display formats numbers on every keystroke.
QChar UserDecimalSeparator();

// At least one digit before the separator and exactly two after it, rounded,
// "-" for negative values: 3.0456 gives "3.05" or "3,05".
QString FormatFixed2(double value, QChar separator);

// The general conversion: at most 15 significant digits, no trailing zeros,
// no grouping ("52", "-384.224", "1.62635294117647"). Exponent form, as in
// "1E+15", only where the digits would not fit.
QString GeneralNumberText(double value, QChar separator);

}  // namespace NumberText
