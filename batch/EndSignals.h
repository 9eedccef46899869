#pragma once

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed terminal) for a run that
// writes a file: caught, they end the run between two steps, so that what is
// not finished (a temporary file, a log half decoded) is removed rather than
// left behind. The handler only notes the signal; the run asks EndSignalled()
// where it may stop. It is installed without SA_RESTART, so a read that waits
// for more input returns at once (LiveInput then ends it).
void CatchEndSignals();

// True once one of the signals has come after CatchEndSignals.
bool EndSignalled();
