#include "reading/LiveInput.h"

#include "platform/EndSignals.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <unistd.h>

LiveInput::LiveInput(int fd, std::function<void()> beforeRead) : fd_(fd), beforeRead_(std::move(beforeRead)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 LiveInput::readData(char* data, qint64 maxSize) {
    if (beforeRead_) beforeRead_();
    const auto size = static_cast<std::size_t>(std::min<qint64>(maxSize, SSIZE_MAX));
    for (;;) {
        // Checked before every read: a signal that came while no read waited
        // has interrupted none.
        if (EndSignalled()) {
            setErrorString(QString::fromLocal8Bit(std::strerror(EINTR)));
            return -1;
        }
        const ssize_t n = ::read(fd_, data, size);
        if (n >= 0) return n;  // 0: the input has ended
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A descriptor left non-blocking by whoever shares it: wait here
            // (a signal ends the wait too).
            pollfd wait{fd_, POLLIN, 0};
            ::poll(&wait, 1, -1);
            continue;
        }
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
}
