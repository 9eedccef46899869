/*
 * Stores each frame through the archive sink, skipping pasted texts already kept for this archive,
 * and gives up the archive on its first error.
 */
#include "window/archive/KeepSink.h"

void KeepSink::Frame(const FrameRecord& frame) {
    if (!Keeping()) return;
    if (StampedSource() == u"paste") {
        // Pasted texts are remembered per archive, so another archive starts with none.
        if (pastedFor_ != Target()) {
            pasted_.clear();
            pastedFor_ = Target();
        }
        const QString text = frame.text.toString();
        if (pasted_.contains(text)) return;
        pasted_.insert(text);
    }
    ArchiveSink::Frame(frame);
    if (ErrorString().isEmpty()) return;
    // Told once; the archive may be gone once `failed_` returns.
    const QString reason = ErrorString();
    SetArchive(nullptr);
    if (failed_) failed_(reason);
}
