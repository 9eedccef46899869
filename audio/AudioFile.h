#pragma once

#include "audio/PcmToMono.h"

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

struct sf_private_tag;

// An audio recording read in blocks of mono samples, so that a recording of
// any length goes through in the same memory: a file libsndfile reads (WAV,
// FLAC, Ogg Vorbis and the others it knows, any sample rate), or raw PCM from a
// stream (signed 16-bit little-endian, interleaved channels) whose rate the
// caller gives. Several channels are mixed to mono by their average
// (PcmToMono).
//
// Errors come as texts ready to show, led by the recording's name:
// "pass1.wav: not an audio file libsndfile can read (Format not recognised.)".
// A file that ends before its header says it should is read as far as it goes
// and told by Truncated().
class AudioFile {
public:
    AudioFile();
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    // Opens the file at `path`. False, with ErrorString(), when it is no
    // audio file libsndfile reads (a folder, a pipe, an empty file included).
    bool Open(const QString& path);
    // Reads raw PCM from `device`, open for reading, which must outlive the
    // reading; `name` names it in messages ("standard input").
    bool OpenRaw(QIODevice& device, int sampleRate, int channels, const QString& name);

    // The name messages give the recording: its path, or the name OpenRaw got.
    const QString& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // The frames (samples per channel) the file says it holds; -1 for a stream.
    qint64 Frames() const { return frames_; }
    // When the recording started, in UTC, where the file tells (a Broadcast
    // WAV origination time, else an SDR program's file name); invalid otherwise.
    QDateTime StartTime() const { return startTime_; }

    // Reads up to `count` mono samples (full scale +-1) into `mono`. Returns
    // how many, 0 at the end of the recording, -1 after a read error
    // (ErrorString()).
    qint64 Read(float* mono, qint64 count);

    // Mono samples read so far.
    qint64 SamplesRead() const { return samplesRead_; }
    // Samples of any channel read at full scale so far: a clipped recording.
    qint64 ClippedSamples() const { return pcm_ ? pcm_->ClippedSamples() : 0; }
    // The file is shorter than its header says: libsndfile noticed it on
    // opening, or the reading ended before Frames().
    bool Truncated() const;

    const QString& ErrorString() const { return error_; }

private:
    bool Fail(const QString& reason);
    qint64 ReadFile(float* mono, qint64 count);
    qint64 ReadRaw(float* mono, qint64 count);

    struct CloseFile {
        void operator()(sf_private_tag* file) const;
    };
    std::unique_ptr<sf_private_tag, CloseFile> file_;
    QIODevice* raw_ = nullptr;
    QString name_;
    QString error_;
    int sampleRate_ = 0;
    int channels_ = 0;
    qint64 frames_ = -1;
    QDateTime startTime_;
    bool shortData_ = false;  // libsndfile's header reading found the data cut
    bool ended_ = false;
    qint64 samplesRead_ = 0;
    std::optional<PcmToMono> pcm_;  // the frames as read into mono samples
    std::vector<float> interleaved_;
    std::vector<char> bytes_;  // raw PCM as read
};
