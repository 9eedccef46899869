// zorv-make-log [--upper-noise] MEGABYTES FILE: writes a synthetic receiver
// log for benchmarks. --upper-noise writes the noise lines in capitals.
#include "bench/LogGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    LogGenerator::Noise noise = LogGenerator::Noise::Lower;
    if (argc > 1 && std::strcmp(argv[1], "--upper-noise") == 0) {
        noise = LogGenerator::Noise::Upper;
        --argc;
        ++argv;
    }
    if (argc != 3 || std::atoll(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: zorv-make-log [--upper-noise] MEGABYTES FILE\n");
        return 2;
    }
    const auto bytes = static_cast<std::uint64_t>(std::atoll(argv[1])) << 20;
    if (!LogGenerator(1, noise).WriteFile(argv[2], bytes)) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
