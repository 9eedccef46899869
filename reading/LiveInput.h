#pragma once

#include <QIODevice>
#include <functional>

// Reads a pipe, a terminal or a device through its file descriptor, handing
// over what each read gives as soon as it arrives: a frame that comes down
// `tail -f` is decoded while the writer goes on. (QFile, on a descriptor it
// opened by name, waits until the whole request is filled or the input ends.)
//
// `beforeRead` (none: an empty function) runs before each read, which may
// wait for more input, so that the caller can pass on what it has made of the
// input so far. A read that a caught end signal interrupts (EndSignals) fails
// at once rather than waiting on.
class LiveInput : public QIODevice {
public:
    LiveInput(int fd, std::function<void()> beforeRead);
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int fd_;
    std::function<void()> beforeRead_;
};
