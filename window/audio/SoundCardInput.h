#pragma once

#include "window/audio/SoundInput.h"

#include <QAudioDevice>
#include <memory>

class QAudioSource;

// The system's default audio input through Qt Multimedia's QAudioSource (on
// Linux Qt 6.4 talks to PulseAudio, or to PipeWire through its PulseAudio
// service). Asks for 16-bit mono at kSampleRate, which every sound server
// converts to; a device that refuses it is read in its own preferred format.
// The source's buffer is kept short, so what is heard reaches the decoder
// within a fraction of a second.
class SoundCardInput : public SoundInput {
    Q_OBJECT

public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kBufferMs = 100;

    explicit SoundCardInput(QObject* parent = nullptr);
    ~SoundCardInput() override;

    QString Missing() const override;
    QString Name() const override;
    QString Start() override;
    void Stop() override;
    QIODevice* Device() const override { return device_; }
    QAudioFormat Format() const override { return format_; }

private:
    void StateChanged();

    QAudioDevice input_;
    QAudioFormat format_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* device_ = nullptr;
};
