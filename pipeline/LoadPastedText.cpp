#include "pipeline/LoadPastedText.h"

#include "frame/DecodeLine.h"
#include "frame/FrameFormat.h"
#include "frame/InfoPath.h"
#include "frame/MarkerPrefix.h"
#include "frame/Module1.h"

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

// A frame found with the store full only counts. Normalising an ASCII line
// upper-cases a-z and drops blanks, so after MayBeFrame it is a frame line
// exactly when 30 characters are no blank; other lines are normalised as
// DecodeLine does.
bool IsFurtherFrame(Module1& store, QStringView line) {
    qsizetype kept = 0;
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c >= 0x80) return DecodeLine(store, line) == LineKind::PassedOver;
        kept += c != u' ';
    }
    return kept == FrameFormat::kLength;
}

LoadResult Load(Module1& store, QStringView text, bool editorBreaks) {
    LoadResult result;
    store.InfoPath = PastedTextInfoPath();
    store.BeaconCount = 0;
    store.HasOrigins = false;  // the slots are the frames' numbers again
    if (text.isEmpty()) return result;

    // The next place of each character that may end a line, found by
    // QStringView::indexOf, which is far quicker than a loop over the text.
    constexpr char16_t kEnds[] = {u'\r', u'\u2029', u'\u2028'};
    const qsizetype kinds = editorBreaks ? 3 : 1;
    qsizetype next[3] = {};
    const auto find = [&](qsizetype k, qsizetype from) {
        next[k] = text.indexOf(QChar(kEnds[k]), from);
        if (next[k] < 0) next[k] = text.size();
    };
    for (qsizetype k = 0; k < kinds; ++k) find(k, 0);
    for (qsizetype start = 0;;) {
        qsizetype k = 0;
        for (qsizetype j = 1; j < kinds; ++j) {
            if (next[j] < next[k]) k = j;
        }
        const qsizetype end = next[k];
        // A CR alone stays inside its line.
        if (k == 0 && end < text.size() && (end + 1 >= text.size() || text[end + 1] != u'\n')) {
            find(0, end + 1);
            continue;
        }
        const QStringView line = text.mid(start, end - start);
        if (MayBeFrame(line)) {
            if (store.BeaconCount < Module1::kCapacity) DecodeLine(store, line);
            else if (IsFurtherFrame(store, line)) ++result.passedOver;
        }
        if (end == text.size()) break;
        start = end + (k == 0 ? 2 : 1);
        for (qsizetype j = 0; j < kinds; ++j) {
            if (next[j] < start) find(j, start);
        }
    }
    return result;
}

}  // namespace

LoadResult LoadPastedText(Module1& store, QStringView text) { return Load(store, text, false); }

LoadResult LoadPastedEditorText(Module1& store, QStringView text) { return Load(store, text, true); }
