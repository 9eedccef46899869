// Interleaved PCM into the decoder's mono samples, for the sound card's bytes,
// raw PCM on standard input and libsndfile's float frames alike: each sample
// format and byte order, the channels averaged, frames that fall across the
// pieces the bytes come in, a cut frame at the end, and full-scale samples.
#include "audio/PcmToMono.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using SampleFormat = PcmToMono::SampleFormat;

struct FormatCase {
    const char* name;
    SampleFormat sampleFormat;
    int channels;
    std::endian byteOrder = std::endian::native;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

PcmToMono Converter(const FormatCase& c) { return PcmToMono(c.sampleFormat, c.channels, c.byteOrder); }

// One sample of `value` (within +-1) in the case's format and byte order.
QByteArray Encode(const FormatCase& c, float value) {
    QByteArray bytes;
    const auto append = [&](auto sample) {
        bytes.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    };
    switch (c.sampleFormat) {
    case SampleFormat::UInt8: append(std::uint8_t(128 + value * 128)); break;
    case SampleFormat::Int16: append(std::int16_t(value * 32768)); break;
    case SampleFormat::Int32: append(std::int32_t(double(value) * 2147483648.0)); break;
    case SampleFormat::Float: append(value); break;
    }
    if (c.byteOrder != std::endian::native) std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Frames whose channels differ, so the average shows: channel k holds
// value + k / 8, and the mean is value + (channels - 1) / 16.
const std::vector<float> kValues{0.0f, 0.5f, -0.5f, -0.25f, 0.125f, -0.75f};

QByteArray Frames(const FormatCase& c) {
    QByteArray bytes;
    for (float value : kValues)
        for (int k = 0; k < c.channels; ++k) bytes += Encode(c, value + float(k) / 8);
    return bytes;
}

class PcmToMonoTest : public testing::TestWithParam<FormatCase> {};

TEST_P(PcmToMonoTest, SamplesComeOutMonoWhateverThePieces) {
    const FormatCase c = GetParam();
    const QByteArray bytes = Frames(c);
    std::vector<float> expected;
    for (float value : kValues) expected.push_back(value + float(c.channels - 1) / 16);
    // Pieces of 1, 2, 3 ... bytes, so frames and samples fall across them.
    PcmToMono pcm = Converter(c);
    std::vector<float> got;
    for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, ++step) {
        const std::span<const float> samples =
            pcm.Convert(QByteArrayView(bytes).sliced(at).first(std::min(step, bytes.size() - at)));
        got.insert(got.end(), samples.begin(), samples.end());
    }
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1.0 / 100) << i;
    EXPECT_EQ(pcm.PendingBytes(), 0);
}

// A stream that ends inside a frame: the whole frames come out, the cut one is
// held and told, never made a sample of.
TEST_P(PcmToMonoTest, CutFrameAtTheEndIsHeld) {
    const FormatCase c = GetParam();
    PcmToMono pcm = Converter(c);
    const QByteArray bytes = Frames(c);
    const qsizetype cut = pcm.FrameBytes() - 1;
    EXPECT_EQ(pcm.Convert(bytes + bytes.first(cut)).size(), kValues.size());
    EXPECT_EQ(pcm.PendingBytes(), cut);
}

// Every channel's samples are looked at before the average: one channel at
// full scale counts, whichever it is.
TEST_P(PcmToMonoTest, CountsFullScaleSamplesOfAnyChannel) {
    const FormatCase c = GetParam();
    QByteArray bytes;
    for (int loud = 0; loud < c.channels; ++loud)
        for (int k = 0; k < c.channels; ++k) bytes += Encode(c, k == loud ? -1.0f : 0.5f);
    for (int k = 0; k < c.channels; ++k) bytes += Encode(c, -0.5f);
    PcmToMono pcm = Converter(c);
    EXPECT_EQ(pcm.Convert(bytes).size(), std::size_t(c.channels + 1));
    EXPECT_EQ(pcm.ClippedSamples(), c.channels);
}

constexpr std::endian kLittle = std::endian::little;
constexpr std::endian kBig = std::endian::big;

INSTANTIATE_TEST_SUITE_P(Formats, PcmToMonoTest,
                         testing::Values(FormatCase{"Int16Mono", SampleFormat::Int16, 1},
                                         FormatCase{"Int16Stereo", SampleFormat::Int16, 2},
                                         FormatCase{"UInt8Mono", SampleFormat::UInt8, 1},
                                         FormatCase{"Int32Stereo", SampleFormat::Int32, 2},
                                         FormatCase{"FloatThreeChannels", SampleFormat::Float, 3},
                                         // Raw PCM on standard input.
                                         FormatCase{"Int16LittleEndianStereo", SampleFormat::Int16, 2,
                                                    kLittle},
                                         FormatCase{"Int16BigEndianStereo", SampleFormat::Int16, 2, kBig},
                                         FormatCase{"Int32BigEndianMono", SampleFormat::Int32, 1, kBig},
                                         FormatCase{"FloatBigEndianStereo", SampleFormat::Float, 2, kBig}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

// libsndfile's float frames, averaged in place in the reader's buffer, and
// their full-scale samples counted as the bytes' are.
TEST(PcmToMonoMixTest, FloatFramesMixInPlace) {
    for (int channels = 1; channels <= 3; ++channels) {
        SCOPED_TRACE(channels);
        std::vector<float> frames;
        for (float value : kValues)
            for (int k = 0; k < channels; ++k) frames.push_back(value + float(k) / 8);
        frames[std::size_t(channels - 1)] = -1.0f;  // the first frame's last channel at full scale
        PcmToMono pcm(SampleFormat::Float, channels);
        pcm.Mix(frames.data(), qint64(kValues.size()), frames.data());
        EXPECT_FLOAT_EQ(frames[0], (float((channels - 1) * (channels - 2)) / 16 - 1.0f) / float(channels));
        for (std::size_t i = 1; i < kValues.size(); ++i)
            EXPECT_FLOAT_EQ(frames[i], kValues[i] + float(channels - 1) / 16) << i;
        EXPECT_EQ(pcm.ClippedSamples(), 1);
    }
}
}  // namespace
