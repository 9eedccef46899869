#pragma once

#include "window/audio/SoundInput.h"

#include <QByteArray>
#include <QIODevice>
#include <QTimer>
#include <algorithm>
#include <vector>

// A sound input without a sound card, for the Listen tests: it delivers given
// samples (16-bit mono) in pieces of kPieceMs of audio, one piece per turn of
// the event loop, as fast as the test runs. It can stand for a machine without
// an input (`missing`), an input that will not start (`startError`), and one
// that fails once all its audio has come (`failAtEnd`).
class GeneratedInput : public SoundInput {
public:
    static constexpr int kPieceMs = 100;  // what a sound card with a short buffer gives at a time

    struct Options {
        QString missing;
        QString startError;
        bool failAtEnd = false;
    };

    GeneratedInput(const std::vector<float>& samples, int sampleRate, Options options)
        : options_(std::move(options)) {
        format_.setSampleRate(sampleRate);
        format_.setChannelCount(1);
        format_.setSampleFormat(QAudioFormat::Int16);
        for (float sample : samples) {
            const auto value = qint16(std::clamp(sample, -1.0f, 1.0f) * 32767);
            audio_.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
        device_.open(QIODevice::ReadOnly);
        pieces_.setInterval(0);
        QObject::connect(&pieces_, &QTimer::timeout, this, [this] { Deliver(); });
    }

    QString Missing() const override { return options_.missing; }
    QString Name() const override { return QStringLiteral("Generated audio"); }
    QString Start() override {
        if (!options_.startError.isEmpty()) return options_.startError;
        pieces_.start();
        return QString();
    }
    void Stop() override { pieces_.stop(); }
    QIODevice* Device() const override { return const_cast<PieceDevice*>(&device_); }
    QAudioFormat Format() const override { return format_; }
    // Every sample has been delivered.
    bool Done() const { return sent_ >= audio_.size(); }

private:
    // What the audio source's device is to its reader: a sequential device
    // that tells of each new piece with readyRead.
    class PieceDevice : public QIODevice {
    public:
        void Push(const QByteArray& bytes) {
            held_ += bytes;
            emit readyRead();
        }
        bool isSequential() const override { return true; }
        qint64 bytesAvailable() const override { return held_.size() + QIODevice::bytesAvailable(); }

    protected:
        qint64 readData(char* data, qint64 max) override {
            const qint64 n = std::min<qint64>(max, held_.size());
            std::copy_n(held_.constData(), n, data);
            held_.remove(0, n);
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        QByteArray held_;
    };

    void Deliver() {
        const qsizetype piece = format_.bytesForDuration(kPieceMs * 1000);
        device_.Push(audio_.mid(sent_, piece));
        sent_ += piece;
        if (!Done()) return;
        pieces_.stop();
        if (options_.failAtEnd) emit Failed(QStringLiteral("the generated input failed"));
    }

    Options options_;
    QAudioFormat format_;
    QByteArray audio_;
    qsizetype sent_ = 0;
    PieceDevice device_;
    QTimer pieces_;
};
