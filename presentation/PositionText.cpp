/*
 * Formats the navigator's "#a / b": slot numbers by default, or the log's frame numbers when
 * origins are held and value lies in 1..count.
 */
#include "presentation/PositionText.h"

#include "decoding/Module1.h"

QString PositionText(const Module1& store, int value) {
    const int count = store.BeaconCount;
    if (!store.HasOrigins || value < 1 || value > count)
        return QStringLiteral("#%1 / %2").arg(value).arg(count);
    return QStringLiteral("#%1 / %2").arg(store.Origin(value).number).arg(store.Origin(count).number);
}
