#include "pipeline/LoadLog.h"

#include "frame/Module1.h"
#include "output/StoreSink.h"
#include "output/TeeSink.h"
#include "reading/LogParts.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// The frame lines of a log file in parts side by side (LogParts), read with
// pread so that the threads share the descriptor without sharing an offset.
// Empty when the log is no file large enough to pay for it.
std::optional<LogParts::Result> ScanInParts(QIODevice& log) {
    auto* file = qobject_cast<QFile*>(&log);
    if (!file || file->isSequential() || file->handle() < 0 || file->pos() != 0) return std::nullopt;
    const qint64 size = file->size();
    const int parts = LogParts::PartsFor(size);
    if (parts < 2) return std::nullopt;
    const int fd = file->handle();
    const LogParts::ReadAt read = [fd](char* into, qint64 size, qint64 offset, QString& error) -> qint64 {
        for (;;) {
            const ssize_t got = ::pread(fd, into, static_cast<std::size_t>(size), offset);
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            error = QString::fromLocal8Bit(std::strerror(errno));
            return -1;
        }
    };
    return LogParts::Scan(read, size, parts, Module1::kCapacity);
}

}  // namespace

LoadResult LoadLog(Module1& store, QIODevice& log, const QString& infoPath, FrameRule rule, FrameSink* keep) {
    LoadResult result;
    // Decode into a copy so that a read error half-way leaves the store as it was.
    Module1 loaded = store;
    loaded.InfoPath = infoPath;
    StoreSink sink(loaded, rule == FrameRule::Anywhere);
    // A large log file read by the plain rule is read in parts side by side,
    // which finds only the frames the store takes.
    if (const auto parts = rule == FrameRule::Plain && !keep ? ScanInParts(log) : std::nullopt) {
        if (!parts->error.isEmpty()) {
            result.error = parts->error;
            return result;
        }
        FrameOrigin origin;
        for (const QString& frameLine : parts->first) {
            ++origin.number;
            sink.Frame({frameLine, origin});
        }
        result.passedOver = static_cast<int>(parts->frames - qint64(parts->first.size()));
        store = std::move(loaded);
        return result;
    }
    FrameReader reader(rule);
    std::optional<TeeSink> both;
    if (keep) {
        both.emplace(sink, *keep);
        // Kept frames carry their lines, as a followed log's do: the archive
        // tells a frame read again from a new one by its source and line.
        reader.CountLines(true);
    }
    if (!reader.Read(log, both ? static_cast<FrameSink&>(*both) : sink)) {
        result.error = reader.ErrorString();
        return result;
    }
    result.passedOver = sink.PassedOver();
    result.nearMisses = sink.NearMisses();
    result.nearMissCount = sink.NearMissCount();
    store = std::move(loaded);
    return result;
}
