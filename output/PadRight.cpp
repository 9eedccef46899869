/*
 * Pads report cells with blanks to their column width.
 */
#include "output/PadRight.h"

QString PadRight(const QString& text, int width) {
    const qsizetype missing = width - text.size();
    return missing > 0 ? text + QString(missing, u' ') : text;
}
