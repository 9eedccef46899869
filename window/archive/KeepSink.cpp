#include "window/archive/KeepSink.h"

void KeepSink::Frame(const FrameRecord& frame) {
    if (!Keeping()) return;
    ArchiveSink::Frame(frame);
    if (ErrorString().isEmpty()) return;
    // Told once; the archive may be gone once `failed_` returns.
    const QString reason = ErrorString();
    SetArchive(nullptr);
    if (failed_) failed_(reason);
}
