/*
 * Reads a log's frames by one of three paths: FrameFinder under the anywhere rule, ScanAhead when
 * every frame is wanted with read-ahead on and no line counts, else LogScanner. The finder and
 * scanner paths filter frames through take and stop after frame N. While they run, finder_ or
 * scanner_ points at the object on the stack so Stop from a handler reaches it, and it is cleared
 * before Read returns.
 */
#include "pipeline/FrameSource.h"

#include "pipeline/RoadOptions.h"
#include "reading/ScanAhead.h"

#include <utility>

FrameSource::FrameSource(const RoadOptions& options)
    : anywhere_(options.anywhere), only_(options.frame.value_or(0)), none_(options.frameBeyondRange) {}

void FrameSource::Stop() {
    if (scanner_) scanner_->Stop();
    if (finder_) finder_->Stop();
}

bool FrameSource::Read(QIODevice& in, const Handlers& handlers) {
    // Whether frame `number` goes out; after frame N, reading stops.
    const auto take = [this](std::uint64_t number) { return !none_ && (only_ == 0 || only_ == number); };
    bool read = true;
    if (anywhere_) {
        FrameFinder finder;
        finder_ = &finder;
        FrameFinder::Handlers found;
        found.onFrame = [&](QStringView frameLine, const FrameOrigin& origin) {
            const auto number = static_cast<std::uint64_t>(origin.number);
            if (!take(number)) return;
            handlers.onFrame(number, frameLine, origin);
            if (only_) finder.Stop();
        };
        found.onNearMiss = handlers.onNearMiss;
        read = finder.Scan(in, found);
        error_ = finder.ErrorString();
        finder_ = nullptr;
        return read;
    }
    // One origin for every frame, its number and line set for each.
    FrameOrigin origin;
    std::uint64_t number = 0;
    // No take here, as this path runs only when every frame is wanted; no pointer is kept, so Stop
    // cannot reach it.
    if (readAhead_ && !countLines_ && only_ == 0 && !none_) {
        ScanAhead ahead;
        read = ahead.Scan(in, [&](QStringView frameLine) {
            origin.number = static_cast<qint64>(++number);
            handlers.onFrame(number, frameLine, origin);
        });
        error_ = ahead.ErrorString();
        return read;
    }
    LogScanner scanner;
    scanner_ = &scanner;
    scanner.CountLines(countLines_);
    read = scanner.Scan(in, [&](QStringView frameLine) {
        // Counted before the filter, so frame N keeps its place in the log.
        ++number;
        if (!take(number)) return;
        origin.number = static_cast<qint64>(number);
        origin.line = scanner.FrameLineNumber();
        handlers.onFrame(number, frameLine, origin);
        if (only_) scanner.Stop();
    });
    error_ = scanner.ErrorString();
    // Cleared so a later Stop does not reach a scanner that has gone out of scope.
    scanner_ = nullptr;
    return read;
}
