#pragma once

struct BatchOptions;

// Reads FILE (or standard input) to its end, or to --frame N, and writes its
// frames in the chosen format: onto standard output, or into the file a
// format of its own names (--xlsx OUT), which is replaced only when complete.
// Near misses go to standard error. Returns the exit status.
int DecodeLog(const BatchOptions& options);
