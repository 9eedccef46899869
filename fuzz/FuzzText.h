#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Fuzz bytes as a text: an odd number of bytes reads as Latin-1, so that most
// inputs are the ASCII digits and letters the readers care about; an even
// number as UTF-16 code units, so every character, unpaired surrogates
// included, can turn up.
inline QString FuzzText(const std::uint8_t* data, std::size_t size) {
    if (size % 2 == 1)
        return QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}
