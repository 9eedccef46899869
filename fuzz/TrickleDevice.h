#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>

// A read-only device over bytes in memory that hands out at most `step` bytes
// per read, like a slow pipe. The log reader then sees its chunk boundaries
// at every place a fuzz input can put them, not only every megabyte.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray bytes, qint64 step) : bytes_(std::move(bytes)), step_(std::max<qint64>(step, 1)) {}

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min({maxSize, step_, static_cast<qint64>(bytes_.size()) - pos_});
        std::copy_n(bytes_.constData() + pos_, n, data);
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 step_;
    qint64 pos_ = 0;
};
