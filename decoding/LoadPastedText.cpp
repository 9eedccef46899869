#include "decoding/LoadPastedText.h"

#include "decoding/DecodeLine.h"
#include "decoding/InfoPath.h"
#include "decoding/MarkerPrefix.h"
#include "decoding/Module1.h"

namespace {

// Only lines whose first non-blank characters spell the marker can be frames;
// the rest are passed over without normalising them. This runs on every
// keystroke over the whole box.
bool MayBeFrame(QStringView line) {
    MarkerPrefix prefix;
    for (const QChar ch : line) {
        switch (prefix.Feed(ch.unicode())) {
        case MarkerPrefix::Verdict::NeedMore: continue;
        case MarkerPrefix::Verdict::Marker: return true;
        case MarkerPrefix::Verdict::NotAFrame: return false;
        }
    }
    return false;
}

} // namespace

LoadResult LoadPastedText(Module1& store, QStringView text) {
    LoadResult result;
    store.InfoPath = PastedTextInfoPath();
    store.BeaconCount = 0;
    if (text.isEmpty()) return result;

    const QStringView lineEnd = u"\r\n";
    for (qsizetype start = 0;;) {
        const qsizetype end = text.indexOf(lineEnd, start);
        const QStringView line = text.mid(start, (end < 0 ? text.size() : end) - start);
        if (MayBeFrame(line) && DecodeLine(store, line) == LineKind::PassedOver) {
            ++result.passedOver;
        }
        if (end < 0) break;
        start = end + lineEnd.size();
    }
    return result;
}
