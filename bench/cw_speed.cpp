// zorv-cw-speed FILE.wav: decodes a recording (from zorv-make-audio) a block
// at a time, as a sound card would give it, and prints the decoding's real and
// processor time and what was decoded. Reading the file is the only other
// work timed; run it under /usr/bin/time -v for the peak memory, which must
// not grow with the recording's length.
#include "audio/CwDecoder.h"

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorv-cw-speed FILE.wav\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (!file || info.channels != 1) {
        std::fprintf(stderr, "zorv-cw-speed: %s: %s\n", argv[1], file ? "not mono" : sf_strerror(nullptr));
        return 1;
    }
    CwDecoder decoder(info.samplerate);
    std::size_t lines = 0, characters = 0;
    CwDecoder::Handlers handlers;
    handlers.line = [&](const CwDecoder::Line& line) {
        ++lines;
        std::printf("%9.3f  %s\n", line.seconds, line.text.c_str());
    };
    handlers.character = [&](const CwDecoder::Character&) { ++characters; };
    std::vector<float> block(4800);
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    decoder.Begin(handlers);
    sf_count_t total = 0;
    for (sf_count_t count;
         (count = sf_readf_float(file, block.data(), static_cast<sf_count_t>(block.size()))) > 0;) {
        decoder.Feed(block.data(), static_cast<std::size_t>(count));
        total += count;
    }
    decoder.Finish();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sf_close(file);
    std::printf(
        "%.1f s of audio at %d Hz: %zu lines, %zu characters; decoded in %.3f s real, %.3f s processor\n",
        double(total) / info.samplerate, info.samplerate, lines, characters, real, cpu);
    return 0;
}
