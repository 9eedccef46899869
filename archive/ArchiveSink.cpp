#include "archive/ArchiveSink.h"

#include "archive/Archive.h"

void ArchiveSink::SetArchive(Archive* archive) {
    archive_ = archive;
    error_.clear();
}

void ArchiveSink::Stamp(const QString& source, const QString& station) {
    stamped_ = true;
    source_ = source;
    station_ = station;
}

void ArchiveSink::Frame(const FrameRecord& frame) {
    if (archive_ && error_.isEmpty()) {
        const bool stored =
            stamped_
                ? archive_->Store({frame.text, frame.origin, frame.confidence, source_, station_}, share_)
                : archive_->Store(frame, share_);
        if (!stored) {
            error_ = archive_->ErrorString();
            if (error_.isEmpty()) error_ = QStringLiteral("the frame was not stored");
        }
    }
    if (next_) next_->Frame(frame);
}
