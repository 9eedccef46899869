/*
 * Builds the navigator's position text from the store's slot count and, when present, the frames'
 * own numbers and times.
 */
#include "window/mainwindow/PositionText.h"

#include "frame/Module1.h"

QString PositionText(const Module1& store, int value) {
    const int count = store.BeaconCount;
    // A slot outside 1..count, such as 0 before any load, falls back to the plain slot numbers.
    if (!store.HasOrigins || value < 1 || value > count)
        return QStringLiteral("#%1 / %2").arg(value).arg(count);
    const FrameOrigin& origin = store.Origin(value);
    QString text = QStringLiteral("#%1 / %2").arg(origin.number).arg(store.Origin(count).number);
    if (origin.time.isValid())
        text += QStringLiteral("   ") + origin.time.toUTC().toString(u"HH:mm:ss") + u'Z';
    return text;
}
