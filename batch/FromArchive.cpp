#include "batch/FromArchive.h"

#include "archive/Archive.h"
#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "output/ByteOutput.h"
#include "pipeline/FrameMerge.h"
#include "platform/EndSignals.h"
#include "platform/NumberText.h"
#include "platform/ReplaceFile.h"

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Standard output goes out in blocks of this size.
constexpr std::size_t kFlushSize = 1 << 17;

// How stored frames are written: every row led by its time and line, as a
// followed log's. The one place the outputs are told that the frames come
// from the archive.
FrameOutput::Choice ArchiveOutputChoice(const BatchOptions& options) {
    FrameOutput::Choice choice;
    choice.origins = true;
    choice.archive = true;
    choice.merged = options.merge;
    choice.doubtful = options.doubtfulFields;
    choice.decimalSeparator = NumberText::UserDecimalSeparator();
    return choice;
}

}  // namespace

int FromArchive(const BatchOptions& options) {
    const OutputFormat& format = *options.format;
    const bool toFile = !format.toStream;
    const QString shown = Archive::Shown(options.fromArchive);
    QString error;
    const std::unique_ptr<Archive> archive = Archive::Open(options.fromArchive, error);
    if (!archive) {
        Complain(QStringLiteral("cannot open archive %1: %2").arg(shown, error));
        return 1;
    }
    if (toFile) {
        if (const QString refused = ReplaceRefused(options.outputFile); !refused.isEmpty()) {
            Complain(QStringLiteral("cannot write %1: %2").arg(options.outputFile, refused));
            return 1;
        }
        // Ctrl+C or a kill before the finished file is put in place leaves
        // nothing of it.
        CatchEndSignals();
    }
    ByteOutput out(STDOUT_FILENO, kFlushSize);
    const FrameOutput::Choice choice = ArchiveOutputChoice(options);
    const std::unique_ptr<FrameOutput> output =
        toFile ? format.toFile(options.outputFile, choice) : format.toStream(out, choice);
    Archive::Query query;
    query.since = options.since;
    query.until = options.until;
    query.station = options.onlyStation;
    // --merge: one reading per transmission from its copies, on the way.
    std::optional<FrameMerge> merge;
    FrameSink& sink = options.merge ? merge.emplace(*output) : static_cast<FrameSink&>(*output);
    if (!archive->Read(query, sink)) {
        out.Flush();
        Complain(QStringLiteral("cannot read archive %1: %2").arg(shown, archive->ErrorString()));
        return 1;
    }
    if (merge) merge->Finish();
    const QString finished = output->Finish(EndSignalled);
    if (toFile && EndSignalled()) {
        Complain(QStringLiteral("interrupted: %1 not written").arg(options.outputFile));
        return 130;
    }
    if (!finished.isEmpty()) {
        Complain(toFile ? QStringLiteral("cannot write %1: %2").arg(options.outputFile, finished) : finished);
        return 1;
    }
    return 0;
}
