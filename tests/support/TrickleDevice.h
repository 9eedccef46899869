#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>

// A read-only device over bytes in memory that hands out at most `step` bytes
// per read, like a slow pipe, so that line ends, multi-byte characters and the
// marker fall across the log reader's read boundaries. It can fail after
// `failAfter` bytes, like a disk with a bad sector. Opened on construction.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(QByteArray data, qint64 step, qint64 failAfter = -1)
        : data_(std::move(data)), step_(std::max<qint64>(step, 1)), failAfter_(failAfter) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // How many bytes readers have taken so far.
    qint64 Consumed() const { return pos_; }

protected:
    qint64 readData(char* out, qint64 max) override {
        if (failAfter_ >= 0 && pos_ >= failAfter_) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 n = std::min({max, step_, static_cast<qint64>(data_.size()) - pos_});
        std::copy_n(data_.constData() + pos_, n, out);
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 step_;
    qint64 failAfter_;
    qint64 pos_ = 0;
};
