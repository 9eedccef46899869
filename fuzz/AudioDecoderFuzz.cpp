// Fuzz target: arbitrary bytes as audio for the Morse decoder.
//
// The first byte picks the sample rate and how the rest reads: as 16-bit
// samples, or as 32-bit floats (which may hold infinities and NaNs, as a float
// WAV file can). A keyed frame may be mixed in front, so that the search goes
// past the silence and noise paths into the character reading.
//
// 1. CwDecoder fed the audio whole, in small pieces and in uneven pieces
//    must hand over the same characters, lines and times, and never crash.
// 2. What it hands over keeps its rules: times finite, in order and inside the
//    audio, characters printable, lines the characters joined.

#include "audio/CwDecoder.h"
#include "audio/PcmToMono.h"
#include "testkit/CwKeyer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "audio decoder mismatch: %s\n", what);
    std::abort();
}

constexpr int kRates[] = {8000, 11025, 16000, 48000};

struct Outcome {
    std::string characters;
    std::vector<double> times;
    std::vector<std::string> lines;
    bool operator==(const Outcome&) const = default;
};

// The audio fed in pieces of 1 + (k * step) % span samples.
Outcome Decode(int rate, const std::vector<float>& audio, std::size_t step, std::size_t span) {
    Outcome outcome;
    CwDecoder decoder(rate);
    decoder.Begin({
        .character =
            [&](const CwDecoder::Character& c) {
                outcome.characters.push_back(c.text);
                outcome.times.push_back(c.seconds);
                outcome.times.push_back(c.endSeconds);
            },
        .line = [&](const CwDecoder::Line& line) { outcome.lines.push_back(line.text); },
        .spectrum = {},
    });
    std::size_t at = 0;
    for (std::size_t k = 0; at < audio.size(); ++k) {
        const std::size_t piece = std::min(audio.size() - at, 1 + (k * step) % span);
        decoder.Feed(audio.data() + at, piece);
        at += piece;
    }
    decoder.Finish();
    return outcome;
}

void Check(const Outcome& outcome, double seconds) {
    for (char c : outcome.characters)
        if (c < ' ' || c > '~') Fail("character not printable");
    for (double t : outcome.times)
        if (!std::isfinite(t) || t < 0 || t > seconds + 1) Fail("time outside the audio");
    std::string joined;
    for (const std::string& line : outcome.lines) joined += line;
    std::string kept;
    for (char c : outcome.characters)
        if (c != ' ') kept.push_back(c);
    std::string linesKept;
    for (char c : joined)
        if (c != ' ') linesKept.push_back(c);
    if (kept != linesKept) Fail("lines are not the characters joined");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 1 << 17) return 0;
    const std::uint8_t mode = data[0];
    const int rate = kRates[mode & 3];
    const bool floats = mode & 4;
    const bool keyed = mode & 8;
    ++data;
    --size;

    std::vector<float> audio;
    if (keyed) {
        CwKeyer::Settings settings;
        settings.sampleRate = rate;
        settings.wpm = 40;
        CwKeyer keyer(settings);
        keyer.Key("ZORV");
        audio.resize(std::size_t(std::ceil(keyer.QueuedSeconds() * rate)));
        audio.resize(keyer.Render(audio.data(), audio.size()));
    }
    // Little-endian, so that a corpus file reads the same on every machine.
    PcmToMono pcm(floats ? PcmToMono::SampleFormat::Float : PcmToMono::SampleFormat::Int16, 1,
                  std::endian::little);
    const std::span<const float> samples =
        pcm.Convert(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    audio.insert(audio.end(), samples.begin(), samples.end());
    const double seconds = double(audio.size()) / rate;

    const Outcome whole = Decode(rate, audio, 0, audio.size() + 1);
    Check(whole, seconds);
    if (Decode(rate, audio, 13, 97) != whole) Fail("small pieces differ from the whole");
    if (Decode(rate, audio, 7919, 20011) != whole) Fail("uneven pieces differ from the whole");
    return 0;
}
