#include "batch/RunArchive.h"

#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "batch/ShareRun.h"
#include "pipeline/FrameRoad.h"

namespace {

// Where the frames of this run come from, as the archive keeps it.
QString RunSource(const BatchOptions& options) {
    if (!options.audio.isEmpty()) return options.audio;
    return options.file.isEmpty() ? QStringLiteral("-") : options.file;
}

}  // namespace

bool RunArchive::Open(const BatchOptions& options) {
    if (options.archive.isEmpty()) return true;
    target_ = options.archive;
    source_ = RunSource(options);
    station_ = options.callsign;
    // A recording that tells no start is timed from this run's start: those
    // times are guesses, and no frame goes to the network on a guessed time.
    share_ = options.share && !options.timesFromRun;
    QString error;
    archive_ = Archive::Open(target_, error);
    if (!archive_) {
        Complain(QStringLiteral("cannot open archive %1: %2").arg(Archive::Shown(target_), error));
        return false;
    }
    return true;
}

FrameSink& RunArchive::Tee(FrameRoad& road, FrameSink& next) {
    if (!archive_) return next;
    road.Stamp(source_, station_);
    road.CountLines(true);
    return sink_.emplace(archive_.get(), share_, &next);
}

int RunArchive::Share(const BatchOptions& options) {
    if (!options.share || !archive_) return 0;
    return ShareFrames(options, archive_->Queue());
}

bool RunArchive::Failed() {
    if (!sink_ || sink_->ErrorString().isEmpty()) return false;
    if (!told_)
        Complain(QStringLiteral("cannot store frames in archive %1: %2")
                     .arg(Archive::Shown(target_), sink_->ErrorString()));
    told_ = true;
    return true;
}
