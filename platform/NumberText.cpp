#include "platform/NumberText.h"

#include <QLocale>

namespace NumberText {

QChar DecimalSeparatorOfLocale(QStringView localeName) {
    // Drop the codeset and the modifier: QLocale knows "de_DE", not "de_DE.UTF-8@euro".
    qsizetype end = localeName.size();
    for (const QChar stop : {QChar(u'.'), QChar(u'@')}) {
        const qsizetype at = localeName.indexOf(stop);
        if (at >= 0 && at < end) end = at;
    }
    const QString name = localeName.left(end).toString();
    if (name.isEmpty() || name == u"C" || name == u"POSIX") return QChar(u'.');
    const QString point = QLocale(name).decimalPoint();
    return point.size() == 1 ? point.front() : QChar(u'.');
}

QChar DecimalSeparatorFromEnvironment(QStringView lcAll, QStringView lcNumeric, QStringView lang) {
    for (const QStringView name : {lcAll, lcNumeric, lang}) {
        if (!name.isEmpty()) return DecimalSeparatorOfLocale(name);
    }
    return QChar(u'.');
}

QChar UserDecimalSeparator() {
    static const QChar separator = DecimalSeparatorFromEnvironment(
        qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_NUMERIC"), qEnvironmentVariable("LANG"));
    return separator;
}

namespace {
QString WithSeparator(QString text, QChar separator) {
    if (separator != u'.') text.replace(u'.', separator);
    return text;
}
}  // namespace

QString FormatFixed2(double value, QChar separator) {
    return WithSeparator(QString::number(value, 'f', 2), separator);
}

QString GeneralNumberText(double value, QChar separator) {
    // 'g' drops trailing zeros and switches to the exponent only where fixed
    // notation would need more than 15 digits or leading zeros past 1e-5.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'e', u'E');
    return WithSeparator(text, separator);
}

}  // namespace NumberText
