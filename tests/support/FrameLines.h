#pragma once

#include <QString>

// Frame lines for the loader and window tests: the S-meter and battery-current
// bytes follow the frame number, so every frame differs.
namespace FrameLines {

// Frame number `number` (1..255) as a 30-character frame line.
inline QString Frame(int number) {
    const QString byte = QStringLiteral("%1").arg(number & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("ZORV") + byte + QStringLiteral("80") + byte +
           QStringLiteral("A0B01234F0128040605A");
}

// Frame `number` with `statusWord` (four characters) as its status word,
// characters 19-22 of the frame.
inline QString FrameWithStatus(int number, const QString& statusWord) {
    return Frame(number).replace(18, 4, statusWord);
}

// `count` frames numbered from `first`, each after a line of noise, lines
// joined by `lineBreak`.
inline QString Frames(int count, const QString& lineBreak = QStringLiteral("\r\n"), int first = 1) {
    QString text;
    for (int i = first; i < first + count; ++i) {
        if (i > first) text += lineBreak;
        text += QStringLiteral("qsb, 599") + lineBreak + Frame(i);
    }
    return text;
}

}  // namespace FrameLines
