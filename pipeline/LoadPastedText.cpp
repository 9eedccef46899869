#include "pipeline/LoadPastedText.h"

#include "frame/InfoPath.h"
#include "frame/Module1.h"
#include "output/StoreSink.h"
#include "reading/PasteReader.h"

namespace {

LoadResult Load(Module1& store, QStringView text, bool editorBreaks) {
    store.InfoPath = PastedTextInfoPath();
    StoreSink sink(store, false);
    PasteReader::Read(text, editorBreaks, sink);
    LoadResult result;
    result.passedOver = sink.PassedOver();
    return result;
}

}  // namespace

LoadResult LoadPastedText(Module1& store, QStringView text) { return Load(store, text, false); }

LoadResult LoadPastedEditorText(Module1& store, QStringView text) { return Load(store, text, true); }
