#pragma once

#include "pipeline/LoadResult.h"

#include <QIODevice>
#include <QString>

class Module1;

// LoadLog with the find-anywhere rule (FrameFinder): decodes the first 200
// frames found anywhere in `log` into the store, counts the rest as passed
// over, sets each filled slot's Origin (number, line, time) and HasOrigins,
// and sets InfoPath to `infoPath`. The near misses come back in the result
// (the first LoadResult::kMaxNearMisses, and their total). Writes no file.
// When reading fails half-way the store is left exactly as it was.
LoadResult LoadLogAnywhere(Module1& store, QIODevice& log, const QString& infoPath);
