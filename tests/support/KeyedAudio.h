#pragma once

#include "testkit/CwKeyer.h"
#include "tests/support/AudioWriting.h"

#include <QString>

#include <cmath>
#include <string>
#include <vector>

// Short keyed recordings for the window's audio tests: a moment of key-up,
// the text, and key-up long enough for the decoder to end the line.
namespace KeyedAudio {

inline constexpr int kSampleRate = 8000;
// A beacon frame as the satellite keys it, in its groups.
inline constexpr const char* kFrame = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60";

inline std::vector<float> Record(const std::string& text, double wpm = 30, double snrDb = 20) {
    CwKeyer::Settings settings;
    settings.sampleRate = kSampleRate;
    settings.wpm = wpm;
    settings.snrDb = snrDb;
    CwKeyer keyer(settings);
    keyer.Pause(0.5);
    keyer.Key(text);
    keyer.Pause(2.5);
    std::vector<float> samples(std::size_t(std::ceil(keyer.QueuedSeconds() * kSampleRate)));
    samples.resize(keyer.Render(samples.data(), samples.size()));
    return samples;
}

// Writes the samples as 16-bit WAV; false when libsndfile refuses.
inline bool WriteWav(const QString& path, const std::vector<float>& samples) {
    return WriteAudio(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSampleRate, 1, samples);
}

}  // namespace KeyedAudio
