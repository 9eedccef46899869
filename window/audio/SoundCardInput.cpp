/*
 * Opens the system's default recording device and, while running, hands out its QIODevice. It asks
 * for 16-bit mono at kSampleRate and falls back to the device's preferred format. Start builds a
 * fresh QAudioSource each time, after Stop has torn down any earlier one. StateChanged watches
 * that source; when it stops with an error, StateChanged releases it and emits Failed with a
 * readable reason. Stop disconnects before stopping, so a stop on request never reports a failure.
 */
#include "window/audio/SoundCardInput.h"

#include <QAudioSource>
#include <QMediaDevices>

namespace {

// Maps Qt's audio error to the lowercase phrase that Start and StateChanged put into their
// messages; any other value, NoError included, gets the generic wording.
QString ErrorText(QAudio::Error error) {
    switch (error) {
    case QAudio::OpenError: return QStringLiteral("the sound card input could not be opened");
    case QAudio::IOError: return QStringLiteral("the sound card input could not be read");
    case QAudio::UnderrunError: return QStringLiteral("the sound card delivered no audio");
    case QAudio::FatalError: return QStringLiteral("the sound card input is no longer usable");
    default: return QStringLiteral("the sound card input stopped");
    }
}

}  // namespace

SoundCardInput::SoundCardInput(QObject* parent)
    : SoundInput(parent), input_(QMediaDevices::defaultAudioInput()) {
    format_.setSampleRate(kSampleRate);
    format_.setChannelCount(1);
    format_.setSampleFormat(QAudioFormat::Int16);
    // A device that rejects the request makes format_ its own preferred format, so readers must
    // take Format() rather than assume 16-bit mono; with no device the requested format stays.
    if (!input_.isNull() && !input_.isFormatSupported(format_)) format_ = input_.preferredFormat();
}

SoundCardInput::~SoundCardInput() { Stop(); }

QString SoundCardInput::Missing() const {
    if (input_.isNull())
        return QStringLiteral("There is no sound card input to listen to: no recording device was found. "
                              "Connect a sound card or receiver audio and try again.");
    return QString();
}

QString SoundCardInput::Name() const { return input_.description(); }

QString SoundCardInput::Start() {
    if (const QString missing = Missing(); !missing.isEmpty()) return missing;
    // Tears down any running source first, disconnected, so replacing it cannot fire StateChanged
    // and a Failed for the old one.
    Stop();
    source_ = std::make_unique<QAudioSource>(input_, format_);
    // The duration is in microseconds: at 16000 Hz mono Int16, 100 ms is 1600 frames, 3200 bytes.
    source_->setBufferSize(format_.bytesForDuration(kBufferMs * 1000));
    connect(source_.get(), &QAudioSource::stateChanged, this, &SoundCardInput::StateChanged);
    device_ = source_->start();
    if (!device_ || source_->error() != QAudio::NoError) {
        // The reason is read before Stop, which destroys source_.
        const QString reason = ErrorText(source_->error());
        Stop();
        return QStringLiteral("Listening could not start: %1.").arg(reason);
    }
    return QString();
}

void SoundCardInput::Stop() {
    if (!source_) return;
    // Stopped by request: no failure to tell.
    disconnect(source_.get(), nullptr, this, nullptr);
    source_->stop();
    source_.reset();
    // The device belongs to the destroyed source; Device() returns null from here on.
    device_ = nullptr;
}

void SoundCardInput::StateChanged() {
    // State changes without an error, and any that arrive after Stop, are ignored.
    if (!source_ || source_->error() == QAudio::NoError) return;
    if (source_->state() != QAudio::StoppedState) return;
    const QString reason = ErrorText(source_->error());
    Stop();
    emit Failed(reason);
}
