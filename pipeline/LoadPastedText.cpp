/*
 * Pastes are read by PasteReader into a StoreSink, teed to the caller's keep sink when one is
 * given; the two public loads differ only in whether editor separators end lines.
 */
#include "pipeline/LoadPastedText.h"

#include "frame/InfoPath.h"
#include "frame/Module1.h"
#include "output/StoreSink.h"
#include "output/TeeSink.h"
#include "reading/PasteReader.h"

#include <optional>

namespace {

LoadResult Load(Module1& store, QStringView text, bool editorBreaks, FrameSink* keep) {
    store.InfoPath = PastedTextInfoPath();
    // False, the value LoadLog passes for the plain rule.
    StoreSink sink(store, false);
    std::optional<TeeSink> both;
    if (keep) both.emplace(sink, *keep);
    PasteReader::Read(text, editorBreaks, both ? static_cast<FrameSink&>(*both) : sink);
    LoadResult result;
    result.passedOver = sink.PassedOver();
    return result;
}

}  // namespace

LoadResult LoadPastedText(Module1& store, QStringView text, FrameSink* keep) {
    return Load(store, text, false, keep);
}

LoadResult LoadPastedEditorText(Module1& store, QStringView text, FrameSink* keep) {
    return Load(store, text, true, keep);
}
