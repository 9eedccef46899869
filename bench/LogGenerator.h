#pragma once

#include <cstdint>
#include <string>

// Writes a synthetic receiver log for benchmarks: noise lines of 5 to 70
// characters with a beacon frame about every tenth line, CR LF line ends.
// Deterministic for a given seed.
//
// The noise is lower case by default. Upper-case noise is the harder shape for
// a byte search such as `grep ZORV`, which skips lower-case text quickly; the
// frames and the random sequence are the same in both shapes, only the case of
// the noise letters differs.
class LogGenerator {
public:
    enum class Noise { Lower, Upper };

    explicit LogGenerator(std::uint32_t seed = 1, Noise noise = Noise::Lower) : state_(seed), noise_(noise) {}

    // Appends lines to `out` until it holds at least `bytes` bytes.
    void Append(std::string& out, std::size_t bytes);
    // Writes a log of at least `bytes` bytes to `path`; false on failure.
    bool WriteFile(const std::string& path, std::uint64_t bytes);

    // One noise line or one frame line, with its CR LF.
    void AppendNoise(std::string& out);
    void AppendFrame(std::string& out);

private:
    std::uint32_t Next();

    std::uint32_t state_;
    Noise noise_;
};
