/*
 * Decodes raw interleaved PCM bytes in one of four sample formats into floats scaled to about ±1,
 * swapping bytes when the stream's order is not the machine's, then averages each frame's channels
 * into one mono sample. Convert keeps the tail of an incomplete frame in partial_ for the next
 * call and decodes whole frames into interleaved_. Mix then counts full-scale samples and writes
 * the averages into samples_, whose span Convert returns.
 */
#include "audio/PcmToMono.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The largest positive 16-bit sample: anything at or beyond it was cut.
constexpr float kFullScale = 32767.0f / 32768.0f;

// Int32 and Float both take four bytes.
int BytesPerSample(PcmToMono::SampleFormat format) {
    switch (format) {
    case PcmToMono::SampleFormat::UInt8: return 1;
    case PcmToMono::SampleFormat::Int16: return 2;
    case PcmToMono::SampleFormat::Int32:
    case PcmToMono::SampleFormat::Float: return 4;
    }
    return 1;
}

template <typename T>
T Load(const char* at, bool swap) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return swap ? qbswap(value) : value;
}

}  // namespace

PcmToMono::PcmToMono(SampleFormat format, int channels, std::endian byteOrder)
    : format_(format), channels_(std::max(1, channels)), bytesPerSample_(BytesPerSample(format)),
      swap_(byteOrder != std::endian::native) {}

float PcmToMono::Sample(const char* at) const {
    switch (format_) {
    // Offset binary: byte 128 reads as 0, 0 as -1 and 255 as 127/128.
    case SampleFormat::UInt8: return (float(static_cast<std::uint8_t>(*at)) - 128.0f) / 128.0f;
    // -32768 gives exactly -1; 32767 gives kFullScale, so it counts as clipped.
    case SampleFormat::Int16: return float(Load<std::int16_t>(at, swap_)) / 32768.0f;
    // Divided in double, so the 32-bit value is not rounded to float's shorter mantissa before
    // scaling.
    case SampleFormat::Int32: return float(double(Load<std::int32_t>(at, swap_)) / 2147483648.0);
    // The bits are loaded as an integer, so the byte swap happens before they are reinterpreted as
    // a float.
    case SampleFormat::Float: return std::bit_cast<float>(Load<std::uint32_t>(at, swap_));
    }
    return 0;
}

void PcmToMono::Decode(QByteArrayView frames) {
    for (qsizetype at = 0; at < frames.size(); at += bytesPerSample_)
        interleaved_.push_back(Sample(frames.data() + at));
}

std::span<const float> PcmToMono::Convert(QByteArrayView bytes) {
    const qsizetype frameBytes = FrameBytes();
    interleaved_.clear();
    // A frame begun in the last piece is finished from the start of this one.
    if (!partial_.isEmpty()) {
        // With stereo Int16 (4-byte frames), 3 bytes kept and a 1-byte piece, missing is 1 and the
        // frame completes. With an empty piece, missing is 0 and nothing is returned.
        const qsizetype missing = std::min(frameBytes - partial_.size(), bytes.size());
        partial_.append(bytes.first(missing));
        bytes = bytes.sliced(missing);
        if (partial_.size() < frameBytes) return {};
        Decode(partial_);
        partial_.clear();
    }
    // Rounded down to whole frames: 10 bytes of 4-byte frames decode 8 and keep 2 in partial_.
    const qsizetype whole = bytes.size() / frameBytes * frameBytes;
    interleaved_.reserve(interleaved_.size() + std::size_t(whole / bytesPerSample_));
    Decode(bytes.first(whole));
    partial_ = bytes.sliced(whole).toByteArray();
    // interleaved_ holds whole frames only, so this division is exact.
    const qint64 frames = qint64(interleaved_.size()) / channels_;
    samples_.resize(std::size_t(frames));
    Mix(interleaved_.data(), frames, samples_.data());
    return samples_;
}

void PcmToMono::Mix(const float* interleaved, qint64 frames, float* mono) {
    // clipped_ accumulates over every call and is never reset.
    const qint64 values = frames * channels_;
    for (qint64 i = 0; i < values; ++i)
        if (std::fabs(interleaved[i]) >= kFullScale) ++clipped_;
    // Frame f is read before mono[f] is written, and mono[f] lies at or before
    // it: averaging in place is safe.
    for (qint64 f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels_; ++c) sum += interleaved[f * channels_ + c];
        mono[f] = sum / float(channels_);
    }
}
