#pragma once

#include "pipeline/LoadResult.h"

#include <QIODevice>
#include <QString>

class Module1;

// The reading half of LoadLogFile, on any open device: decodes every frame line
// of `log` into the store and sets InfoPath to `infoPath`. Writes no file, so
// the same path can be driven from memory (the fuzz targets do).
// When reading fails half-way the store is left exactly as it was.
LoadResult LoadLog(Module1& store, QIODevice& log, const QString& infoPath);
