/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP that only sets a flag, which EndSignalled
 * reads.
 */
#include "batch/EndSignals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t signalled = 0;

void OnSignal(int) { signalled = 1; }

}  // namespace

void CatchEndSignals() {
    // Zeroed flags leave out SA_RESTART, so a waiting read fails with EINTR instead of resuming.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool EndSignalled() { return signalled != 0; }
