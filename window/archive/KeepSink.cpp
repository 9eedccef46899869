#include "window/archive/KeepSink.h"

#include "archive/Archive.h"

void KeepSink::SetArchive(Archive* archive) { archive_ = archive; }

void KeepSink::Stamp(const QString& source, const QString& station) {
    source_ = source;
    station_ = station;
}

void KeepSink::Frame(const FrameRecord& frame) {
    if (!archive_) return;
    if (archive_->Store({frame.text, frame.origin, frame.confidence, source_, station_}, share_)) return;
    // Told once; the archive may be gone once `failed_` returns.
    const QString reason = archive_->ErrorString();
    archive_ = nullptr;
    if (failed_) failed_(reason);
}
