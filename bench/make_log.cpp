// zorv-make-log MEGABYTES FILE: writes a synthetic receiver log for benchmarks.
#include "bench/LogGenerator.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3 || std::atoll(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: zorv-make-log MEGABYTES FILE\n");
        return 2;
    }
    const auto bytes = static_cast<std::uint64_t>(std::atoll(argv[1])) << 20;
    if (!LogGenerator().WriteFile(argv[2], bytes)) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
