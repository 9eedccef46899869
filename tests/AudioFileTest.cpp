// Audio recordings written by libsndfile here, read back in blocks as mono.
#include "audio/AudioFile.h"
#include "audio/AudioStartTime.h"

#include "tests/support/AudioWriting.h"
#include "tests/support/QtPrinters.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <vector>

namespace {

// Channel c of frame f of the test signal: a tone per channel, each at its
// own frequency and level, so that a mix of the wrong channels shows.
float Sample(int f, int c, int rate) {
    // Each channel gets its own frequency, 500 Hz plus 300 Hz per channel, so channel 0 is at 500
    // Hz, channel 1 at 800 Hz and channel 2 at 1100 Hz.
    const double hz = 500.0 + 300.0 * c;
    // The level drops by 0.2 per channel (0.6, 0.4, 0.2), so every channel stays well inside ±1
    // and a mono mix of up to three channels cannot clip, as the zero clipped-sample check below
    // requires.
    return static_cast<float>((0.6 - 0.2 * c) * std::sin(2 * std::numbers::pi * hz * f / rate));
}

// The reading the tests expect: the plain mean of the channels. For stereo that is (Sample(f,0) +
// Sample(f,1)) / 2; for mono it is the sample itself.
float Mono(int f, int channels, int rate) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += Sample(f, c, rate);
    return sum / static_cast<float>(channels);
}

// `frames` frames of the test signal, written as `format`.
bool WriteSignal(const QString& path, int format, int rate, int channels, int frames,
                 const char* bextDate = nullptr, const char* bextTime = nullptr) {
    // Frames are laid out one after another, with the channels of each frame side by side at f *
    // channels + c. The buffer size is computed in size_t so a long recording cannot overflow int.
    std::vector<float> interleaved(static_cast<std::size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            interleaved[static_cast<std::size_t>(f * channels + c)] = Sample(f, c, rate);
    // The bext date and time go through unchanged; the start-time test sets them, and every other
    // call leaves them null.
    return WriteAudio(path, format, rate, channels, interleaved, bextDate, bextTime);
}

// Every mono sample of an open recording, read in blocks of an odd size.
std::vector<float> ReadAll(AudioFile& audio) {
    std::vector<float> all;
    // 1001 divides none of the frame counts used, so the last block comes back short and the
    // reader's end-of-file path is exercised. For example, 4077 frames read as four full blocks
    // and then 73 frames.
    float block[1001];
    qint64 n;
    while ((n = audio.Read(block, 1001)) > 0) all.insert(all.end(), block, block + n);
    EXPECT_EQ(n, 0) << audio.ErrorString().toStdString();
    return all;
}

struct FormatCase {
    const char* name;
    int format;
    int rate;
    int channels;
    bool lossless;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class AudioFormatTest : public testing::TestWithParam<FormatCase> {};

// Rate, channels and length as written, and the channels' average sample for
// sample where the format keeps them (to 16-bit precision); a lossy format
// keeps at least the signal's power.
TEST_P(AudioFormatTest, ReadsAsMono) {
    const FormatCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pass1.audio"));
    // Half a second plus 77 frames keeps the length off any round block size. At 8000 Hz this
    // gives 4000 + 77 = 4077 frames.
    const int frames = c.rate / 2 + 77;
    ASSERT_TRUE(WriteSignal(path, c.format, c.rate, c.channels, frames));

    AudioFile audio;
    ASSERT_TRUE(audio.Open(path)) << audio.ErrorString().toStdString();
    EXPECT_EQ(audio.SampleRate(), c.rate);
    EXPECT_EQ(audio.Channels(), c.channels);
    EXPECT_EQ(audio.Frames(), frames);
    const std::vector<float> mono = ReadAll(audio);
    ASSERT_EQ(mono.size(), static_cast<std::size_t>(frames));
    EXPECT_FALSE(audio.Truncated());
    EXPECT_EQ(audio.ClippedSamples(), 0);
    // Power is compared as a ratio so that Vorbis, which does not keep samples exactly, still has
    // to keep the signal's energy within 5%.
    double power = 0, expectedPower = 0, worst = 0;
    for (int f = 0; f < frames; ++f) {
        const float want = Mono(f, c.channels, c.rate);
        power += mono[f] * mono[f];
        expectedPower += want * want;
        worst = std::max(worst, std::fabs(double(mono[f]) - want));
    }
    if (c.lossless) {
        // 1/16384 is two steps of a 16-bit sample, each step being 1/32768. The check uses the
        // worst error over all frames, so a mix of the wrong channels or a shift by one frame
        // fails here.
        EXPECT_LT(worst, 1.0 / 16384) << "sample off by " << worst;
    }
    EXPECT_NEAR(power / expectedPower, 1.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioFormatTest,
    testing::Values(FormatCase{"Wav16Mono8kHz", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, true},
                    FormatCase{"FlacStereo44kHz", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, true},
                    FormatCase{"WavFloatStereo192kHz", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 192000, 2, true},
                    FormatCase{"WavThreeChannels48kHz", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 3, true},
                    FormatCase{"OggVorbisMono48kHz", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 1, false}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    QByteArray contents;  // written to the file, unless it is to be a folder or missing
    enum { File, Folder, Missing } kind;
    const char* reason;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class AudioBadInputTest : public testing::TestWithParam<BadCase> {};

// Refused with the file's name and the reason; the file itself is untouched.
TEST_P(AudioBadInputTest, RefusedWithReason) {
    const BadCase& c = GetParam();
    QTemporaryDir dir;
    // In the Missing case nothing is created at this path, so Open meets a name that does not
    // exist.
    const QString path = dir.filePath(QStringLiteral("pass1.wav"));
    if (c.kind == BadCase::Folder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pass1.wav")));
    }
    if (c.kind == BadCase::File) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.contents) == c.contents.size());
    }
    AudioFile audio;
    EXPECT_FALSE(audio.Open(path));
    // The message must start with the path followed by ": ", and only then give the reason.
    EXPECT_TRUE(audio.ErrorString().startsWith(path + QStringLiteral(": ")))
        << audio.ErrorString().toStdString();
    EXPECT_TRUE(audio.ErrorString().contains(QLatin1String(c.reason))) << audio.ErrorString().toStdString();
    float block[16];
    // After a refused Open, Read returns -1 rather than 0, so a caller cannot mistake the failure
    // for an empty recording.
    EXPECT_EQ(audio.Read(block, 16), -1);
    if (c.kind == BadCase::File) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Open must only read: the bytes on disk must equal what was written, byte for byte.
        EXPECT_EQ(file.readAll(), c.contents);
    }
}

// The RIFF case is built with an explicit length of 16 because its bytes contain zeros, which a
// plain C string would end at.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AudioBadInputTest,
    testing::Values(BadCase{"ReceiverLog", "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n", BadCase::File,
                            "not an audio file libsndfile can read ("},
                    BadCase{"RiffHeaderOnly", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16), BadCase::File,
                            "not an audio file libsndfile can read ("},
                    BadCase{"Empty", {}, BadCase::File, "an empty file"},
                    BadCase{"Folder", {}, BadCase::Folder, "a folder"},
                    BadCase{"Missing", {}, BadCase::Missing, "No such file or directory"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// A recording cut short: what is there is read, and the cut is told, whether
// libsndfile sees it in the header (WAV) or only at the end (FLAC).
TEST(AudioFileTest, TruncatedFileReadsWhatIsThere) {
    // Both formats are run, because libsndfile notices the cut differently in each, as the comment
    // above says.
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pass1.audio"));
        const int frames = 48000;
        ASSERT_TRUE(WriteSignal(path, format, 16000, 1, frames));
        QFile file(path);
        // Halving the file size cuts off the second half of the sample data, while the header
        // still gives the full length.
        ASSERT_TRUE(file.resize(file.size() / 2));
        AudioFile audio;
        ASSERT_TRUE(audio.Open(path)) << audio.ErrorString().toStdString();
        const std::vector<float> mono = ReadAll(audio);
        EXPECT_GT(mono.size(), 0u);
        // Some frames must come back but fewer than were written: what is there is read, and
        // reading stops where the data ends.
        EXPECT_LT(mono.size(), static_cast<std::size_t>(frames));
        for (std::size_t f = 0; f < mono.size(); ++f)
            ASSERT_NEAR(mono[f], Mono(static_cast<int>(f), 1, 16000), 1.0 / 16384) << "sample " << f;
        EXPECT_TRUE(audio.Truncated());
    }
}

TEST(AudioFileTest, CountsClippedSamples) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loud.wav"));
    // SF_INFO starts zeroed, and the file is written through libsndfile directly so that exact
    // integer sample values reach the file.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // Frames of (left, right): cut at either end, and one frame just below.
    const short frames[] = {32767, 0, 100, -32768, 32766, -32766, -32768, 32767};
    // Four frames of two samples each are written. The samples at 32767 and -32768 are full scale,
    // four in all, which gives the count below; the pair at 32766/-32766 is not counted.
    sf_writef_short(file, frames, 4);
    sf_close(file);
    AudioFile audio;
    ASSERT_TRUE(audio.Open(path));
    EXPECT_EQ(ReadAll(audio).size(), 4u);
    EXPECT_EQ(audio.ClippedSamples(), 4);
}

// Raw PCM from a stream: signed 16-bit little-endian, channels interleaved.
TEST(AudioFileTest, RawPcmFromStream) {
    QByteArray pcm;
    const std::vector<short> samples = {1000, 3000, -32768, 32767, 0, -200, 16384, 16384};
    // The bytes are appended low byte first, making signed 16-bit little-endian. For example, 1000
    // becomes the bytes 0xE8 then 0x03.
    for (const short s : samples) pcm += char(s & 0xFF), pcm += char((s >> 8) & 0xFF);
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        for (const bool cut : {false, true}) {
            QBuffer stream;
            // One stray byte is added after the whole samples: a partial sample that must be
            // dropped and reported as truncation.
            stream.setData(cut ? pcm + 'x' : pcm);
            ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
            AudioFile audio;
            ASSERT_TRUE(audio.OpenRaw(stream, 8000, channels, QStringLiteral("standard input")));
            // A stream has no known length, so Frames gives -1.
            EXPECT_EQ(audio.Frames(), -1);
            const std::vector<float> mono = ReadAll(audio);
            // The eight samples make 8 frames in mono and 4 frames in stereo; the stray byte adds
            // no frame in either case.
            ASSERT_EQ(mono.size(), samples.size() / channels);
            for (std::size_t f = 0; f < mono.size(); ++f) {
                float sum = 0;
                // The expected value scales by 32768, so -32768 reads as exactly -1.0. The stereo
                // frame (-32768, 32767) averages to (-32768 + 32767) / 2 / 32768.
                for (int c = 0; c < channels; ++c) sum += samples[f * channels + c] / 32768.0f;
                EXPECT_FLOAT_EQ(mono[f], sum / channels) << "frame " << f;
            }
            EXPECT_EQ(audio.Truncated(), cut);
        }
    }
    QBuffer stream;
    AudioFile audio;
    // A sample rate of 0 is refused. The error still starts with the display name that was given,
    // since a stream has no path.
    EXPECT_FALSE(audio.OpenRaw(stream, 0, 1, QStringLiteral("standard input")));
    EXPECT_TRUE(audio.ErrorString().startsWith(u"standard input: "));
}

struct NameCase {
    const char* name;
    const char* fileName;
    const char* start;  // ISO 8601, "" for none
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class AudioStartTimeNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(AudioStartTimeNameTest, FromFileName) {
    const NameCase& c = GetParam();
    const QDateTime start = AudioStartTime::FromFileName(QString::fromUtf8(c.fileName));
    // An invalid result is turned into an empty string, so the cases whose start is "" expect no
    // time at all.
    EXPECT_EQ(start.isValid() ? start.toString(Qt::ISODate) : QString(), QString::fromLatin1(c.start));
    if (start.isValid()) {
        // A valid result must be in UTC, so that ISODate prints the trailing Z.
        EXPECT_EQ(start.timeSpec(), Qt::UTC);
    }
}

// Only the file name is read, never the folder. Calendar checks apply, so November 31 and 24:60
// are rejected. The SDRSharp form needs its Z, and a name of any other form gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, AudioStartTimeNameTest,
    testing::Values(NameCase{"Gqrx", "/rec/gqrx_20261130_211200_145830000.wav", "2026-11-30T21:12:00Z"},
                    NameCase{"SdrSharp", "SDRSharp_20261213_084500Z_145830000Hz_AF.wav",
                             "2026-12-13T08:45:00Z"},
                    NameCase{"FolderNotLookedAt", "/gqrx_20261130_211200_1/pass1.wav", ""},
                    NameCase{"NoSuchDate", "gqrx_20261131_211200_145830000.wav", ""},
                    NameCase{"NoSuchTime", "SDRSharp_20261213_246000Z_145830000Hz_AF.wav", ""},
                    NameCase{"SdrSharpWithoutZ", "SDRSharp_20261213_084500_145830000Hz_AF.wav", ""},
                    NameCase{"OtherName", "pass1_20261130_211200.wav", ""}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A Broadcast WAV's origination time wins over the name; a file without one
// falls back to its name, and a bext chunk without a real date counts as none.
TEST(AudioFileTest, StartTimeFromBroadcastWavOrName) {
    QTemporaryDir dir;
    // The name is in the gqrx form, so the fallback to the name has a time to give: 2026-11-30
    // 21:12:00.
    const QString named = dir.filePath(QStringLiteral("gqrx_20261130_211200_145830000.wav"));
    struct {
        const char* date;
        const char* time;
        const char* start;
    } const cases[] = {
        {"2026-12-01", "04:05:06", "2026-12-01T04:05:06Z"},
        {"2026:12:01", "04-05-06", "2026-12-01T04:05:06Z"},
        {"0000-00-00", "00:00:00", "2026-11-30T21:12:00Z"},
        {nullptr, nullptr, "2026-11-30T21:12:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // Each case writes its file afresh under the same name.
        QFile::remove(named);
        // The cases cover a bext time in the usual form, one with ':' in the date and '-' in the
        // time that is still read, an all-zero date that falls back to the name, and no bext chunk
        // at all.
        ASSERT_TRUE(WriteSignal(named, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 800, c.date, c.time));
        AudioFile audio;
        ASSERT_TRUE(audio.Open(named));
        EXPECT_EQ(audio.StartTime().toString(Qt::ISODate), QString::fromLatin1(c.start));
    }
    const QString plain = dir.filePath(QStringLiteral("pass1.wav"));
    ASSERT_TRUE(WriteSignal(plain, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 800));
    AudioFile audio;
    ASSERT_TRUE(audio.Open(plain));
    // A name of no known form and no bext chunk leave the start time invalid.
    EXPECT_FALSE(audio.StartTime().isValid());
}

}  // namespace
