#include "window/audio/ListenSession.h"

#include <QIODevice>

namespace {

// A sound card's samples come in one of these formats, in the machine's byte
// order. Qt's audio source starts with no other; 16-bit, what SoundCardInput
// asks for, stands for any.
PcmToMono::SampleFormat SampleFormatOf(const QAudioFormat& format) {
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8: return PcmToMono::SampleFormat::UInt8;
    case QAudioFormat::Int32: return PcmToMono::SampleFormat::Int32;
    case QAudioFormat::Float: return PcmToMono::SampleFormat::Float;
    default: return PcmToMono::SampleFormat::Int16;
    }
}

}  // namespace

ListenSession::ListenSession(QIODevice* device, const QAudioFormat& format,
                             const CwDecoder::Handlers& handlers, QObject* parent)
    : QObject(parent), device_(device), pcm_(SampleFormatOf(format), format.channelCount()),
      decoder_(format.sampleRate()) {
    decoder_.Begin(handlers);
}

ListenSession::~ListenSession() = default;

void ListenSession::Start() {
    if (running_ || !device_) return;
    running_ = true;
    connect(device_, &QIODevice::readyRead, this, &ListenSession::Read);
    Read();
}

void ListenSession::Read() {
    if (!running_ || !device_) return;
    // Everything there now, so the decoder is as close to the air as it can be.
    while (true) {
        const QByteArray bytes = device_->read(64 * 1024);
        if (bytes.isEmpty()) break;
        const std::span<const float> samples = pcm_.Convert(bytes);
        samples_ += qint64(samples.size());
        decoder_.Feed(samples.data(), samples.size());
    }
}

void ListenSession::Stop() {
    if (!running_) return;
    Read();
    running_ = false;
    if (device_) disconnect(device_, nullptr, this, nullptr);
    decoder_.Finish();
}
