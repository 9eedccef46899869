#pragma once

#include <QAudioFormat>
#include <QObject>
#include <QString>

class QIODevice;

// Where Listen gets its audio: the sound card (SoundCardInput), or in tests
// a device fed with generated audio. Once started, Device() delivers the
// samples as they come, in Format(), and readyRead tells of each new piece.
class SoundInput : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Why there is nothing to listen to (no sound card, no input), or "".
    virtual QString Missing() const = 0;
    // What the operator knows the input by.
    virtual QString Name() const = 0;
    // Starts the audio; "" or why it could not start.
    virtual QString Start() = 0;
    virtual void Stop() = 0;
    virtual QIODevice* Device() const = 0;
    virtual QAudioFormat Format() const = 0;

signals:
    // The audio stopped coming by itself (the device went away, an error).
    void Failed(const QString& reason);
};
