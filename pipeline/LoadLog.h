#pragma once

#include "frame/FrameSink.h"
#include "pipeline/LoadResult.h"
#include "reading/FrameReader.h"

#include <QIODevice>
#include <QString>

class Module1;

// The reading half of LoadLogFile, on any open device: decodes the first 200
// frames of `log`, found by `rule`, into the store (StoreSink), counts the
// rest as passed over, and sets InfoPath to `infoPath`. The find-anywhere
// rule also sets each filled slot's Origin (number, line, time) and
// HasOrigins, and its near misses come back in the result (the first
// LoadResult::kMaxNearMisses, and their total). Writes no file, so the same
// path can be driven from memory (the fuzz targets do).
// When reading fails half-way the store is left exactly as it was.
//
// With `keep` (the archive's sink), every frame found is handed to it too,
// those past the store's 200 included, so the log is read whole in one pass
// rather than in parts, with the line of each frame; frames kept before a
// failure stay kept.
LoadResult LoadLog(Module1& store, QIODevice& log, const QString& infoPath, FrameRule rule = FrameRule::Plain,
                   FrameSink* keep = nullptr);
