#pragma once

#include "audio/CwDecoder.h"
#include "audio/PcmToMono.h"

#include <QAudioFormat>
#include <QObject>
#include <QPointer>

class QIODevice;

// Decodes live audio: reads `device` as its pieces come (readyRead) and feeds
// them through the audio decoder, whose handlers hear of every character,
// line and waterfall row at once, on the thread of the session. The device is
// not owned; it may be a sound card's (SoundInput) or any other.
class ListenSession : public QObject {
    Q_OBJECT

public:
    ListenSession(QIODevice* device, const QAudioFormat& format, const CwDecoder::Handlers& handlers,
                  QObject* parent = nullptr);
    ~ListenSession() override;

    // Reads what is there and whatever comes after.
    void Start();
    // Reads what is left and ends the audio: the character and the line at
    // hand reach the handlers. Nothing more is read after it.
    void Stop();
    // Reads what the device holds now (readyRead does so by itself).
    void Read();

    const CwDecoder& Decoder() const { return decoder_; }
    // Audio fed so far, in seconds.
    double Seconds() const { return double(samples_) / decoder_.SampleRate(); }

private:
    QPointer<QIODevice> device_;
    PcmToMono pcm_;
    CwDecoder decoder_;
    qint64 samples_ = 0;
    bool running_ = false;
};
