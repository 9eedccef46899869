#pragma once

struct BatchOptions;

// zorv1-decode --follow FILE: decodes FILE from its start and then goes on
// with every frame appended to it, writing each frame's output as soon as its
// line is complete, like `tail -f`. A truncated or rotated FILE is read again
// from its start; a deleted one, or a name that comes to stand for no regular
// file, ends the run with a message. SIGINT, SIGTERM and SIGHUP end it between two
// parts of the log read (LogFollower::kPartBytes), so promptly even while a
// long log is caught up with. Every write to standard output holds whole rows.
//
// The CSV gains two first columns: time_utc (as CsvWriter::AppendOrigin
// writes it, empty when the log gives no time) and line, the frame's line in
// the current file; `frame` counts the frames since the start of the current
// file.
//
// Returns the exit status: 0 after a signal, 1 when FILE cannot be read, is
// deleted or the output cannot be written.
int FollowLog(const BatchOptions& options);
