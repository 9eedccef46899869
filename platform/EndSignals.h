#pragma once

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed terminal): caught, they
// end a run where it can end cleanly rather than at once. The handler notes
// the signal and makes EndSignalDescriptor() readable. A run that writes a
// file asks EndSignalled() where it may stop, so that what is not finished (a
// temporary file, a log half decoded) is removed rather than left behind; a
// run driven by an event loop (--follow) watches the descriptor and ends
// between two pieces of output.
//
// A signal that is ignored when the run starts (nohup, a background job of a
// shell without job control) stays ignored.

// What a caught signal does to a system call that waits, such as a read of a
// pipe.
enum class EndSignalWaits {
    // The call fails at once with EINTR (LiveInput then ends the read): for a
    // run that asks EndSignalled().
    Interrupted,
    // The call goes on (SA_RESTART): for an event loop, which wakes up on the
    // descriptor.
    Restarted,
};

// Installs the handler. Returns false when the descriptor or a handler could
// not be made; EndSignalled() still tells of a signal caught.
bool CatchEndSignals(EndSignalWaits waits = EndSignalWaits::Interrupted);

// True once one of the signals has come after CatchEndSignals.
bool EndSignalled();

// After CatchEndSignals: a descriptor that becomes readable once one of the
// signals has come (for a QSocketNotifier); -1 when it could not be made.
int EndSignalDescriptor();
