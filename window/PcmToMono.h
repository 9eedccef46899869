#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QByteArrayView>
#include <span>
#include <vector>

// Turns the bytes a sound card delivers into the mono samples (full scale
// +-1) the audio decoder takes: every sample format Qt Multimedia knows,
// channels averaged. Bytes may come in any pieces; a frame split between two
// pieces is kept until its end comes.
class PcmToMono {
public:
    explicit PcmToMono(const QAudioFormat& format);

    // The samples of the whole frames read so far, valid until the next call.
    std::span<const float> Convert(QByteArrayView bytes);

private:
    float Sample(const char* at) const;

    QAudioFormat::SampleFormat sampleFormat_;
    int channels_;
    int bytesPerSample_;
    QByteArray partial_;  // the start of a frame whose end is still to come
    std::vector<float> samples_;
};
