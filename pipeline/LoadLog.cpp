#include "pipeline/LoadLog.h"

#include "frame/DecodeLine.h"
#include "frame/Module1.h"
#include "reading/LogParts.h"
#include "reading/LogScanner.h"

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

LoadResult LoadLog(Module1& store, QIODevice& log, const QString& infoPath) {
    LoadResult result;
    // Decode into a copy so that a read error half-way leaves the store as it was.
    Module1 loaded = store;
    loaded.InfoPath = infoPath;
    loaded.BeaconCount = 0;
    loaded.HasOrigins = false;  // the slots are the frames' numbers again
    if (const auto parts = ScanInParts(log)) {
        if (!parts->error.isEmpty()) {
            result.error = parts->error;
            return result;
        }
        for (const QString& frameLine : parts->first) DecodeLine(loaded, frameLine);
        result.passedOver = static_cast<int>(parts->frames - qint64(parts->first.size()));
        store = std::move(loaded);
        return result;
    }
    LogScanner scanner;
    const bool read = scanner.Scan(log, [&](QStringView frameLine) {
        // Past the store's capacity frames are only counted.
        if (loaded.BeaconCount < Module1::kCapacity) DecodeLine(loaded, frameLine);
        else ++result.passedOver;
    });
    if (!read) {
        result.error = scanner.ErrorString();
        result.passedOver = 0;
        return result;
    }
    store = std::move(loaded);
    return result;
}
