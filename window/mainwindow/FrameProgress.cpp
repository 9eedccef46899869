/*
 * Turns the line under the caret into a "kept/length" count for the paste box's hint, or an empty
 * text once its opening characters rule out the frame marker.
 */
#include "window/mainwindow/FrameProgress.h"

#include "frame/FrameFormat.h"
#include "frame/MarkerPrefix.h"

QString FrameProgress(QStringView line) {
    // The same glance the loaders take: the first non-blank characters decide.
    MarkerPrefix prefix;
    for (const QChar c : line) {
        const MarkerPrefix::Verdict verdict = prefix.Feed(c.unicode());
        if (verdict == MarkerPrefix::Verdict::NotAFrame) return {};
        // A line that ends before the prefix gives either verdict still gets its count, so the
        // hint shows while the marker is being typed.
        if (verdict == MarkerPrefix::Verdict::Marker) break;
    }
    const qsizetype kept = FrameFormat::Normalize(line).size();
    if (kept == 0) return {};
    return QStringLiteral("%1/%2").arg(kept).arg(FrameFormat::kLength);
}
