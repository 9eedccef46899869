#pragma once

struct BatchOptions;

// zorv1-decode --xlsx OUT [FILE]: decodes every frame of FILE (standard input
// when absent or "-") into the spreadsheet OUT, one worksheet in the CSV's
// columns with every cell typed (XlsxWriter). --frame N keeps only frame N.
// Nothing goes to standard output. OUT replaces an existing file only once
// complete; a failure leaves it as it was. OUT naming FILE itself is refused,
// as the log would be lost.
//
// SIGINT, SIGTERM and SIGHUP end the run before OUT is put in place: the new
// file is removed and OUT stays as it was.
//
// Returns the exit status: 0 when OUT is written, 1 when FILE cannot be read
// or OUT cannot be written (with a message on standard error), 130 when
// interrupted.
int WriteXlsxOutput(const BatchOptions& options);
