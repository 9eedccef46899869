#pragma once

#include <QString>

// `text` followed by blanks up to `width` characters; a longer text comes back
// whole, so a report row grows rather than losing characters.
QString PadRight(const QString& text, int width);
