#pragma once

#include "testkit/CwKeyer.h"

#include <cmath>
#include <string>
#include <vector>

// A recording for the decoder's tests: half a second of key-up, the text, a
// second and a half of key-up, as a receiver would give it; keyed, when
// given, gets the characters as keyed.
inline std::vector<float> Record(const CwKeyer::Settings& settings, const std::string& text,
                                 std::vector<CwKeyer::KeyedCharacter>* keyed = nullptr) {
    CwKeyer keyer(settings);
    keyer.Pause(0.5);
    keyer.Key(text);
    keyer.Pause(1.5);
    if (keyed) *keyed = keyer.TakeKeyed();
    std::vector<float> samples(
        static_cast<std::size_t>(std::ceil(keyer.QueuedSeconds() * settings.sampleRate)));
    samples.resize(keyer.Render(samples.data(), samples.size()));
    return samples;
}
