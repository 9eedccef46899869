// The sound card's bytes into the decoder's samples: each sample format, the
// channels averaged, and frames that fall across the pieces the card delivers.
#include "window/PcmToMono.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* name;
    QAudioFormat::SampleFormat sampleFormat;
    int channels;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

QAudioFormat Format(const FormatCase& c) {
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(c.channels);
    format.setSampleFormat(c.sampleFormat);
    return format;
}

// One sample of `value` (within +-1) in the format, as the card's bytes.
QByteArray Encode(QAudioFormat::SampleFormat sampleFormat, float value) {
    QByteArray bytes;
    const auto append = [&](auto sample) {
        bytes.append(reinterpret_cast<const char*>(&sample), sizeof sample);
    };
    switch (sampleFormat) {
    case QAudioFormat::UInt8: append(std::uint8_t(128 + value * 128)); break;
    case QAudioFormat::Int16: append(std::int16_t(value * 32768)); break;
    case QAudioFormat::Int32: append(std::int32_t(double(value) * 2147483648.0)); break;
    default: append(value); break;
    }
    return bytes;
}

class PcmToMonoTest : public testing::TestWithParam<FormatCase> {};

TEST_P(PcmToMonoTest, SamplesComeOutMonoWhateverThePieces) {
    const FormatCase c = GetParam();
    // Frames whose channels differ, so the average shows: channel k holds
    // value + k / 8, and the mean is value + (channels - 1) / 16.
    const std::vector<float> values{0.0f, 0.5f, -0.5f, -0.25f, 0.125f, -0.75f};
    QByteArray bytes;
    std::vector<float> expected;
    for (float value : values) {
        for (int k = 0; k < c.channels; ++k) bytes += Encode(c.sampleFormat, value + float(k) / 8);
        expected.push_back(value + float(c.channels - 1) / 16);
    }
    // Pieces of 1, 2, 3 ... bytes, so frames and samples fall across them.
    PcmToMono pcm(Format(c));
    std::vector<float> got;
    for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, ++step) {
        const std::span<const float> samples =
            pcm.Convert(QByteArrayView(bytes).sliced(at).first(std::min(step, bytes.size() - at)));
        got.insert(got.end(), samples.begin(), samples.end());
    }
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1.0 / 100) << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, PcmToMonoTest,
                         testing::Values(FormatCase{"Int16Mono", QAudioFormat::Int16, 1},
                                         FormatCase{"Int16Stereo", QAudioFormat::Int16, 2},
                                         FormatCase{"UInt8Mono", QAudioFormat::UInt8, 1},
                                         FormatCase{"Int32Stereo", QAudioFormat::Int32, 2},
                                         FormatCase{"FloatThreeChannels", QAudioFormat::Float, 3}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

}  // namespace
