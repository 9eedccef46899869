#include "reading/LogParts.h"

#include "reading/LogScanner.h"

#include <algorithm>
#include <limits>
#include <thread>

namespace {

constexpr qint64 kToTheEnd = std::numeric_limits<qint64>::max();

// The first byte at or after `from` that follows a line end; 0 for the start
// of the log, kToTheEnd when no line end follows (the part before then reads
// to the end), -1 when reading fails.
qint64 PartStart(const LogParts::ReadAt& read, qint64 size, qint64 from, QString& error) {
    if (from <= 0) return 0;
    std::vector<char> block(4096);  // a line end is usually a few dozen bytes on
    for (qint64 at = from - 1; at < size;) {
        const qint64 got = read(block.data(), qint64(block.size()), at, error);
        if (got <= 0) return got < 0 ? -1 : kToTheEnd;
        const auto end = block.begin() + got;
        const auto lineEnd = std::find_if(block.begin(), end, [](char c) { return c == '\r' || c == '\n'; });
        if (lineEnd != end) return at + (lineEnd - block.begin()) + 1;
        at += got;
    }
    return kToTheEnd;
}

// One part, [begin, end): its first frames and its frame count. The last part
// has no end: it reads on to the end of the log, as far as it has grown.
LogParts::Result ScanPart(const LogParts::ReadAt& read, qint64 begin, qint64 end, std::size_t keep) {
    LogParts::Result part;
    // Its first frames are kept; the rest only count.
    class Keeper : public FrameSink {
    public:
        Keeper(LogParts::Result& part, std::size_t keep) : part_(part), keep_(keep) {}
        void Frame(const FrameRecord& frame) override {
            if (part_.first.size() < keep_) part_.first.push_back(frame.text.toString());
            ++part_.frames;
        }

    private:
        LogParts::Result& part_;
        std::size_t keep_;
    } keeper(part, keep);
    LogScanner scanner;
    if (begin == 0) scanner.Begin(keeper);
    else scanner.BeginAfterLineEnd(keeper);
    std::vector<char> chunk(
        static_cast<std::size_t>(std::clamp<qint64>(end - begin, 1, LogScanner::kChunkSize)));
    for (qint64 at = begin; at < end;) {
        const qint64 got =
            read(chunk.data(), std::min<qint64>(qint64(chunk.size()), end - at), at, part.error);
        if (got < 0) return part;
        if (got == 0) break;  // the log got shorter: what is there is read
        scanner.Feed(chunk.data(), got);
        at += got;
    }
    scanner.Finish();
    return part;
}

}  // namespace

int LogParts::PartsFor(qint64 size) {
    const auto cores = static_cast<qint64>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(std::clamp<qint64>(size / kMinPart, 1, std::min<qint64>(cores, 8)));
}

LogParts::Result LogParts::Scan(const ReadAt& read, qint64 size, int parts, std::size_t keep) {
    parts = std::max(parts, 1);
    Result whole;
    std::vector<qint64> starts;
    for (int k = 0; k <= parts; ++k) {
        const qint64 start = k == parts ? kToTheEnd : PartStart(read, size, size / parts * k, whole.error);
        if (start < 0) return whole;
        starts.push_back(std::max(start, starts.empty() ? 0 : starts.back()));
    }
    std::vector<Result> results(static_cast<std::size_t>(parts));
    std::vector<std::thread> threads;
    for (int k = 1; k < parts; ++k) {
        threads.emplace_back([&, k] {
            results[std::size_t(k)] =
                ScanPart(read, starts[std::size_t(k)], starts[std::size_t(k) + 1], keep);
        });
    }
    results[0] = ScanPart(read, starts[0], starts[1], keep);
    for (std::thread& thread : threads) thread.join();

    for (Result& part : results) {
        if (!part.error.isEmpty()) {
            whole.error = part.error;
            whole.first.clear();
            whole.frames = 0;
            return whole;
        }
        for (QString& line : part.first) {
            if (whole.first.size() == keep) break;
            whole.first.push_back(std::move(line));
        }
        whole.frames += part.frames;
    }
    return whole;
}
