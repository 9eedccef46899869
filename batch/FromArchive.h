#pragma once

struct BatchOptions;

// zorv1-decode --from-archive TARGET: writes the frames stored in the archive
// (those from --since to --until and of --station, where given) in time
// order, frames without a time last, in the chosen format: onto standard
// output, or into the file a format of its own names (--xlsx OUT), which is
// replaced only when complete. Each row is led by the frame's time and line;
// `frame` counts the rows.
//
// Returns the exit status: 0; 1 when the archive cannot be opened or read or
// the output cannot be written; 130 when interrupted before a file is in
// place.
int FromArchive(const BatchOptions& options);
