#include "archive/ArchiveSink.h"

#include "archive/Archive.h"

void ArchiveSink::Frame(const FrameRecord& frame) {
    if (error_.isEmpty() && !archive_.Store(frame, share_)) {
        error_ = archive_.ErrorString();
        if (error_.isEmpty()) error_ = QStringLiteral("the frame was not stored");
    }
    if (next_) next_->Frame(frame);
}
