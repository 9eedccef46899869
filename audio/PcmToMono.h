#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <bit>
#include <span>
#include <vector>

// Turns interleaved PCM into the mono samples (full scale +-1) the audio
// decoder takes, the channels averaged: bytes as a sound card or a raw stream
// gives them (Convert), or the float frames libsndfile reads (Mix). Bytes may
// come in any pieces; a frame split between two pieces is kept until its end
// comes. On the way it counts the samples of any channel that reach full scale.
class PcmToMono {
public:
    enum class SampleFormat { UInt8, Int16, Int32, Float };

    // Samples of `byteOrder`: a sound card's come in the machine's own, raw
    // PCM on standard input is little-endian on every machine.
    PcmToMono(SampleFormat format, int channels, std::endian byteOrder = std::endian::native);

    // The samples of the whole frames read so far, valid until the next call.
    std::span<const float> Convert(QByteArrayView bytes);
    // Averages `frames` frames of interleaved samples into `mono`, which may be
    // `interleaved` itself.
    void Mix(const float* interleaved, qint64 frames, float* mono);

    int Channels() const { return channels_; }
    qsizetype FrameBytes() const { return qsizetype(bytesPerSample_) * channels_; }
    // Bytes of a frame whose end has not come yet: a stream that ends here was
    // cut in the middle of a frame.
    qsizetype PendingBytes() const { return partial_.size(); }
    // Samples of any channel at full scale so far: a clipped recording.
    qint64 ClippedSamples() const { return clipped_; }

private:
    void Decode(QByteArrayView frames);
    float Sample(const char* at) const;

    SampleFormat format_;
    int channels_;
    int bytesPerSample_;
    bool swap_;           // the samples' byte order is not the machine's
    QByteArray partial_;  // the start of a frame whose end is still to come
    std::vector<float> interleaved_;
    std::vector<float> samples_;
    qint64 clipped_ = 0;
};
