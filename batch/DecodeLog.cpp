#include "batch/DecodeLog.h"

#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "batch/RunArchive.h"
#include "output/ByteOutput.h"
#include "pipeline/FrameRoad.h"
#include "platform/EndSignals.h"
#include "platform/FileIdentity.h"
#include "platform/NumberText.h"
#include "platform/ReplaceFile.h"
#include "reading/BatchInput.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Standard output goes out in blocks of this size.
constexpr std::size_t kFlushSize = 1 << 17;

// Near misses on their way to standard error, one line each, gathered like
// the output so that a log full of them is not a write per line.
class Notes {
public:
    void Add(const NearMiss& nearMiss) {
        if (text_.size() > kFlushSize) Flush();
        text_.append(kComplaintPrefix, sizeof kComplaintPrefix - 1);
        char line[NearMiss::kMaxText];
        text_.append(line, nearMiss.Write(line));
        text_ += '\n';
    }
    void Flush() {
        if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), stderr);
        text_.clear();
    }

private:
    std::string text_;
};

// The end of the road: frames to the output, near misses to the notes; a
// caught end signal stops the reading between two frames.
class RunSink : public FrameSink {
public:
    RunSink(FrameOutput& output, Notes& notes, FrameRoad& road, bool stopOnSignal)
        : output_(output), notes_(notes), road_(road), stopOnSignal_(stopOnSignal) {}

    void Frame(const FrameRecord& frame) override {
        if (stopOnSignal_ && EndSignalled()) road_.Stop();
        else output_.Frame(frame);
    }
    void Missed(const NearMiss& nearMiss) override { notes_.Add(nearMiss); }

private:
    FrameOutput& output_;
    Notes& notes_;
    FrameRoad& road_;
    bool stopOnSignal_;
};

// A file the format writes on its own must be neither the log nor anything
// but a regular file: "" or why not.
QString FileRefused(const BatchOptions& options, const BatchInput& input) {
    if (!input.FromStdin()) {
        const FileIdentity log = FileIdentity::OfPath(options.file);
        if (log.valid && log == FileIdentity::OfPath(options.outputFile)) {
            const std::string_view kind = options.format->description;
            return QStringLiteral("%1 is the log itself: the %2 would replace it")
                .arg(options.outputFile, QString::fromUtf8(kind.data(), qsizetype(kind.size())).toLower());
        }
    }
    // A device, a pipe or a folder there is refused before the log is read
    // (the file would be refused in the end anyway).
    if (const QString refused = ReplaceRefused(options.outputFile); !refused.isEmpty())
        return QStringLiteral("cannot write %1: %2").arg(options.outputFile, refused);
    return {};
}

}  // namespace

int DecodeLog(const BatchOptions& options) {
    const OutputFormat& format = *options.format;
    const bool toFile = !format.toStream;
    RunArchive archive;
    if (!archive.Open(options)) return 1;
    BatchInput input(options.file);
    if (toFile) {
        if (const QString refused = FileRefused(options, input); !refused.isEmpty()) {
            Complain(refused);
            return 1;
        }
        // Ctrl+C or a kill ends the run between two frames, or before the
        // finished file is put in place, and leaves nothing of it.
        CatchEndSignals();
    }

    Notes notes;
    ByteOutput out(STDOUT_FILENO, kFlushSize);
    // A pipe, a terminal or a device may be live (`tail -f pass.txt |`): what
    // one read gave goes out before the next read, which may wait, so rows
    // appear as their frames come and a kill loses none. A regular file keeps
    // its output in large blocks.
    const QString openError = input.Open([&] {
        notes.Flush();
        out.Flush();
    });
    if (!openError.isEmpty()) {
        Complain(input.CannotRead(openError));
        return 1;
    }

    FrameOutput::Choice choice;
    choice.origins = options.anywhere;
    // A recording's reading says how sure it was of each character.
    choice.doubtful = options.doubtfulFields || !options.audio.isEmpty();
    choice.decimalSeparator = NumberText::UserDecimalSeparator();
    const std::unique_ptr<FrameOutput> output =
        toFile ? format.toFile(options.outputFile, choice) : format.toStream(out, choice);
    FrameRoad road(options);
    road.CountLines(format.needsLines);
    // A file read to its end is scanned on a second thread while the rows
    // are made here. A pipe keeps to one thread, which writes what each read
    // gave before it waits for the next.
    road.ReadAhead(!input.Live());
    RunSink sink(*output, notes, road, toFile);
    const bool read = road.Read(input.Device(), archive.Tee(road, sink));
    notes.Flush();
    const auto interrupted = [&] {
        Complain(QStringLiteral("interrupted: %1 not written").arg(options.outputFile));
        return 130;
    };
    if (toFile && EndSignalled()) return interrupted();
    // An unread log writes no file: the old one stays as it was.
    const QString finished = read || !toFile ? output->Finish(EndSignalled) : QString();
    if (!read) {
        Complain(input.CannotRead(road.ErrorString()));
        return 1;
    }
    if (toFile && EndSignalled() && !finished.isEmpty()) return interrupted();
    if (!finished.isEmpty()) {
        Complain(toFile ? QStringLiteral("cannot write %1: %2").arg(options.outputFile, finished) : finished);
        return 1;
    }
    if (archive.Failed()) return 1;
    return archive.Share(options);
}
