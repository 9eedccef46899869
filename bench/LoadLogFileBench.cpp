// LoadLogFile over a large generated receiver log. The log is made once in the
// temporary folder (ZORV_BENCH_LOG names another file, ZORV_BENCH_MB its size).
#include "bench/LogGenerator.h"
#include "frame/Module1.h"
#include "output/InfoFile.h"
#include "pipeline/LoadLogFile.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

QString BenchLog() {
    const char* named = std::getenv("ZORV_BENCH_LOG");
    const char* mb = std::getenv("ZORV_BENCH_MB");
    const std::uint64_t megabytes = mb ? std::strtoull(mb, nullptr, 10) : 50;
    const QString path = named ? QString::fromLocal8Bit(named)
                               : QDir::temp().filePath(QStringLiteral("zorv_bench_%1MB.txt").arg(megabytes));
    if (!QFileInfo::exists(path)) LogGenerator().WriteFile(path.toStdString(), megabytes << 20);
    return path;
}

void BM_LoadLogFile(benchmark::State& state) {
    const QString path = BenchLog();
    const qint64 size = QFileInfo(path).size();
    Module1 store;
    for (auto _ : state) {
        const LoadResult result = LoadLogFile(store, path);
        if (!result.ok()) state.SkipWithError(result.error.toStdString().c_str());
        // As the window does after every load.
        benchmark::DoNotOptimize(InfoFile::WriteHeader(store.InfoPath));
        benchmark::DoNotOptimize(store.BeaconCount);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["frames"] = store.BeaconCount;
}
BENCHMARK(BM_LoadLogFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
