/*
 * Converts interleaved PCM bytes into mono float samples, averaging the channels of each frame.
 * Convert first completes any frame left partial by the previous call, then converts the whole
 * frames, and keeps the leftover bytes in partial_ for the next call. Sample decodes one channel
 * value in the format's encoding. The results live in samples_, which each call reuses.
 */
#include "window/PcmToMono.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Both counts are at least 1, so a frame is never zero bytes long and Convert never divides by
// zero.
PcmToMono::PcmToMono(const QAudioFormat& format)
    : sampleFormat_(format.sampleFormat()), channels_(std::max(1, format.channelCount())),
      bytesPerSample_(std::max(1, format.bytesPerSample())) {}

float PcmToMono::Sample(const char* at) const {
    switch (sampleFormat_) {
    // Unsigned 8-bit samples are centred on 128: 0 gives -1, and 255 gives about 0.992.
    case QAudioFormat::UInt8: return (float(static_cast<std::uint8_t>(*at)) - 128.0f) / 128.0f;
    case QAudioFormat::Int16: {
        std::int16_t value;
        // memcpy reads the value whatever the byte alignment, in the host's byte order.
        std::memcpy(&value, at, sizeof value);
        return float(value) / 32768.0f;
    }
    case QAudioFormat::Int32: {
        std::int32_t value;
        std::memcpy(&value, at, sizeof value);
        return float(double(value) / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    // A sample format not handled here gives silence.
    default: return 0;
    }
}

std::span<const float> PcmToMono::Convert(QByteArrayView bytes) {
    const qsizetype frameBytes = qsizetype(bytesPerSample_) * channels_;
    samples_.clear();
    // A frame begun in the last piece is finished from the start of this one.
    if (!partial_.isEmpty()) {
        // Example with 4-byte frames: 3 bytes are kept and 10 arrive. One byte completes the
        // frame, and the other 9 give 2 frames plus 1 byte kept.
        const qsizetype missing = std::min(frameBytes - partial_.size(), bytes.size());
        partial_.append(bytes.first(missing));
        bytes = bytes.sliced(missing);
        // If the frame is still short, every byte went into partial_ and there is no sample yet.
        if (partial_.size() < frameBytes) return {};
    }
    // The extra slot leaves room for the completed partial frame.
    samples_.reserve(std::size_t(bytes.size() / frameBytes + 1));
    const auto addFrame = [&](const char* frame) {
        float sum = 0;
        for (int channel = 0; channel < channels_; ++channel)
            sum += Sample(frame + channel * bytesPerSample_);
        samples_.push_back(sum / float(channels_));
    };
    if (!partial_.isEmpty()) {
        addFrame(partial_.constData());
        partial_.clear();
    }
    const qsizetype whole = bytes.size() / frameBytes * frameBytes;
    for (qsizetype at = 0; at < whole; at += frameBytes) addFrame(bytes.data() + at);
    // The tail is copied, because the view is valid only during this call.
    partial_ = bytes.sliced(whole).toByteArray();
    return samples_;
}
