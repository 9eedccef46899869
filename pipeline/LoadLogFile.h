#pragma once

#include "frame/FrameSink.h"
#include "pipeline/LoadResult.h"
#include "reading/FrameReader.h"

#include <QString>

class Module1;

// Loads a receiver log into the store: sets InfoPath beside the log and decodes
// every line into slots 1..BeaconCount. It writes no file: the caller starts
// the info file (InfoFile::WriteHeader) once the load succeeded.
// A log that cannot be opened or read, or that is no regular file (a pipe, a
// device), changes nothing; the result says why.
//
// `rule` says how frames are found: one per line (the plain rule), or
// anywhere in the log with their times and near misses (LoadLogAnywhere).
// A plain load that finds no frame line counts the markers the other rule
// would read (LoadResult::anywhereMarkers).
//
// With `keep`, every frame found is handed to it too (LoadLog).
LoadResult LoadLogFile(Module1& store, const QString& path, FrameRule rule = FrameRule::Plain,
                       FrameSink* keep = nullptr);
