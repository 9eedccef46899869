#include "audio/AudioFile.h"

#include "audio/AudioStartTime.h"
#include "platform/SharedLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// libsndfile, opened the first time a recording is: a run that reads only
// text logs does not load it and its codecs. The header's declarations give
// the functions' types.
struct Sndfile {
    SharedLibrary library{"libsndfile.so.1"};
    SHARED_LIBRARY_FUNCTION(library, sf_open_fd);
    SHARED_LIBRARY_FUNCTION(library, sf_close);
    SHARED_LIBRARY_FUNCTION(library, sf_command);
    SHARED_LIBRARY_FUNCTION(library, sf_readf_float);
    SHARED_LIBRARY_FUNCTION(library, sf_error);
    SHARED_LIBRARY_FUNCTION(library, sf_strerror);

    // Thread-safe: a decode may start on a worker thread.
    static const Sndfile& Get() {
        static const Sndfile sndfile;
        return sndfile;
    }
};

// libsndfile notes in its log where a WAV's data chunk claims more bytes than
// the file holds ("data : 48000 (should be 23978)"); it then reads what is there.
bool LogTellsShortData(SNDFILE* file) {
    char log[4096] = {};
    Sndfile::Get().sf_command(file, SFC_GET_LOG_INFO, log, sizeof log - 1);
    for (const char* at = log; (at = std::strstr(at, "should be")) != nullptr; ++at) {
        const char* line = at;
        while (line > log && line[-1] != '\n') --line;
        if (std::strncmp(line, "data", 4) == 0) return true;
    }
    return false;
}

}  // namespace

void AudioFile::CloseFile::operator()(sf_private_tag* file) const { Sndfile::Get().sf_close(file); }

AudioFile::AudioFile() = default;
AudioFile::~AudioFile() = default;

bool AudioFile::Fail(const QString& reason) {
    error_ = QStringLiteral("%1: %2").arg(name_, reason);
    return false;
}

bool AudioFile::Open(const QString& path) {
    name_ = path;
    // Not blocking, so a named pipe given by mistake is refused, not waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(Reason(errno));
    struct stat info {};
    const int statError = ::fstat(fd, &info) == 0 ? 0 : errno;
    const char* refusal = statError                ? nullptr
                          : S_ISDIR(info.st_mode)  ? "a folder, not an audio file"
                          : !S_ISREG(info.st_mode) ? "not a regular file (a stream is read with \"-\")"
                          : info.st_size == 0      ? "an empty file, not an audio file"
                                                   : nullptr;
    if (statError || refusal) {
        ::close(fd);
        return Fail(statError ? Reason(statError) : QString::fromLatin1(refusal));
    }
    const Sndfile& sndfile = Sndfile::Get();
    if (!sndfile.library.Error().empty()) {
        ::close(fd);
        return Fail(QStringLiteral("cannot load the audio file library (%1)")
                        .arg(QString::fromStdString(sndfile.library.Error())));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SF_INFO format{};
    // libsndfile owns the descriptor from here: sf_close closes it, and so
    // does a failed open.
    SNDFILE* file = sndfile.sf_open_fd(fd, SFM_READ, &format, SF_TRUE);
    if (file == nullptr) {
        return Fail(QStringLiteral("not an audio file libsndfile can read (%1)")
                        .arg(QString::fromLocal8Bit(sndfile.sf_strerror(nullptr))));
    }
    file_.reset(file);
    if (format.samplerate <= 0 || format.channels <= 0) {
        file_.reset();
        return Fail(QStringLiteral("the file gives no sample rate or no channels"));
    }
    sampleRate_ = format.samplerate;
    channels_ = format.channels;
    frames_ = format.frames;
    pcm_.emplace(PcmToMono::SampleFormat::Float, channels_);
    shortData_ = LogTellsShortData(file);
    SF_BROADCAST_INFO broadcast{};
    if (sndfile.sf_command(file, SFC_GET_BROADCAST_INFO, &broadcast, sizeof broadcast) == SF_TRUE)
        startTime_ =
            AudioStartTime::FromBroadcastInfo(broadcast.origination_date, broadcast.origination_time);
    if (!startTime_.isValid()) startTime_ = AudioStartTime::FromFileName(path);
    return true;
}

bool AudioFile::OpenRaw(QIODevice& device, int sampleRate, int channels, const QString& name) {
    name_ = name;
    if (sampleRate <= 0 || channels <= 0) return Fail(QStringLiteral("no sample rate or no channels given"));
    raw_ = &device;
    sampleRate_ = sampleRate;
    channels_ = channels;
    pcm_.emplace(PcmToMono::SampleFormat::Int16, channels_, std::endian::little);
    return true;
}

bool AudioFile::Truncated() const { return shortData_ || (ended_ && frames_ >= 0 && samplesRead_ < frames_); }

qint64 AudioFile::ReadFile(float* mono, qint64 count) {
    float* interleaved = mono;
    if (channels_ > 1) {
        interleaved_.resize(static_cast<std::size_t>(count * channels_));
        interleaved = interleaved_.data();
    }
    const Sndfile& sndfile = Sndfile::Get();
    const sf_count_t got = sndfile.sf_readf_float(file_.get(), interleaved, count);
    if (got < 0 || (got == 0 && sndfile.sf_error(file_.get()) != SF_ERR_NO_ERROR)) {
        Fail(QStringLiteral("cannot read the audio (%1)")
                 .arg(QString::fromLocal8Bit(sndfile.sf_strerror(file_.get()))));
        return -1;
    }
    pcm_->Mix(interleaved, got, mono);
    return got;
}

qint64 AudioFile::ReadRaw(float* mono, qint64 count) {
    // Up to `count` frames with the start of a frame left from the last read.
    bytes_.resize(static_cast<std::size_t>(count * pcm_->FrameBytes() - pcm_->PendingBytes()));
    qint64 got = 0;
    while (got < qint64(bytes_.size())) {
        const qint64 n = raw_->read(bytes_.data() + got, qint64(bytes_.size()) - got);
        if (n < 0) {
            Fail(raw_->errorString());
            return -1;
        }
        if (n == 0 && (raw_->atEnd() || !raw_->waitForReadyRead(-1))) break;
        got += n;
    }
    const std::span<const float> samples = pcm_->Convert(QByteArrayView(bytes_.data(), got));
    std::copy(samples.begin(), samples.end(), mono);
    // Bytes are left over only when the stream ended: a cut frame at its very
    // end cannot be read and makes the stream short.
    if (pcm_->PendingBytes() > 0) shortData_ = true;
    return qint64(samples.size());
}

qint64 AudioFile::Read(float* mono, qint64 count) {
    if (!file_ && !raw_) {
        if (error_.isEmpty()) Fail(QStringLiteral("not open"));
        return -1;
    }
    if (count <= 0 || ended_) return 0;
    const qint64 frames = file_ ? ReadFile(mono, count) : ReadRaw(mono, count);
    if (frames < 0) return -1;
    if (frames == 0) ended_ = true;
    samplesRead_ += frames;
    return frames;
}
