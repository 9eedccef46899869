#include "reading/PasteReader.h"

#include "frame/FrameFormat.h"
#include "frame/MarkerPrefix.h"

namespace {

// Only lines whose first non-blank characters spell the marker can be frames;
// the rest are passed over without normalising them.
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

// The line normalised into `kept`. Normalising an ASCII line upper-cases a-z
// and drops blanks, which is done here in place; any other line goes through
// FrameFormat::Normalize.
void NormalizeInto(QStringView line, QString& kept) {
    kept.resize(line.size());
    QChar* out = kept.data();
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c >= 0x80) {
            kept = FrameFormat::Normalize(line);
            return;
        }
        if (c == u' ') continue;
        *out++ = QChar(FrameFormat::UpperAscii(c));
    }
    kept.truncate(out - kept.constData());
}

}  // namespace

void PasteReader::Read(QStringView text, bool editorBreaks, FrameSink& frames) {
    if (text.isEmpty()) return;
    FrameOrigin origin;
    QString kept;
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
            NormalizeInto(line, kept);
            if (FrameFormat::IsFrameLine(kept)) {
                ++origin.number;
                frames.Frame({kept, origin});
            }
        }
        if (end == text.size()) break;
        start = end + (k == 0 ? 2 : 1);
        for (qsizetype j = 0; j < kinds; ++j) {
            if (next[j] < start) find(j, start);
        }
    }
}
