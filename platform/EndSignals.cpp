#include "platform/EndSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t signalled = 0;
// A signal writes a byte to [1] so that an event loop watching [0] wakes up.
// The writing end does not block: a pipe full of bytes already says enough.
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    signalled = 1;
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool CatchEndSignals(EndSignalWaits waits) {
    bool ok = signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = waits == EndSignalWaits::Restarted ? SA_RESTART : 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) != 0) {
            ok = false;
            continue;
        }
        if (before.sa_handler == SIG_IGN) continue;
        ok = sigaction(signal, &action, nullptr) == 0 && ok;
    }
    return ok;
}

bool EndSignalled() { return signalled != 0; }

int EndSignalDescriptor() { return signalPipe[0]; }
