// zorv-load-once FILE: runs LoadLogFile once on FILE, starts its info file as
// the window does, and prints what it found.
// For measuring the loader's peak memory and time with /usr/bin/time, which
// the benchmark program, repeating the load, cannot give.
#include "frame/Module1.h"
#include "output/InfoFile.h"
#include "pipeline/LoadLogFile.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorv-load-once FILE\n");
        return 2;
    }
    Module1 store;
    const LoadResult result = LoadLogFile(store, QString::fromLocal8Bit(argv[1]));
    if (!result.ok()) {
        std::fprintf(stderr, "zorv-load-once: %s\n", result.error.toLocal8Bit().constData());
        return 1;
    }
    const QString infoError = InfoFile::WriteHeader(store.InfoPath);
    if (!infoError.isEmpty()) {
        std::fprintf(stderr, "zorv-load-once: %s: %s\n", store.InfoPath.toLocal8Bit().constData(),
                     infoError.toLocal8Bit().constData());
    }
    std::printf("%d frames stored, %d passed over\n", store.BeaconCount, result.passedOver);
    return 0;
}
