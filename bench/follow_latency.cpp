// zorv-follow-latency [WRITES]: how long a frame appended to a followed log
// takes to reach the store, from the write to the frame in Module1, with the
// file system's change notification only and with polling only (every
// LogFollower::Watch{}.pollMs). Prints the median and the largest of WRITES
// writes (default 40) for each.
//
// The writes come at uneven gaps, so that they fall anywhere in the poll's
// cycle; a polled frame then waits about half a cycle on the median.
#include "frame/Module1.h"
#include "output/NewestFrames.h"
#include "reading/LogFollower.h"
#include "reading/PlainFollowReader.h"
#include "tests/support/FrameCalls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr char kFrame[] = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n";

// Milliseconds from each write to its frame in the store, sorted.
std::vector<double> Measure(LogFollower::Watch watch, int writes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pass.txt"));
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {};

    Module1 store;
    NewestFrames newest;
    FrameCalls calls([&](QStringView line, const FrameOrigin& origin) { newest.Append(line, origin); });
    calls.restarted = [&](LogSink::Restart) { newest.Restart(); };
    calls.piece = [&] { newest.Commit(store); };
    PlainFollowReader sink(calls, {});
    LogFollower follower(path, sink, watch);
    if (!follower.Start().isEmpty()) return {};

    QRandomGenerator random(2026);
    std::vector<double> latencies;
    for (int n = 1; n <= writes; ++n) {
        // A pause of anything up to a poll cycle: a write lands anywhere in it.
        QTest::qWait(10 + static_cast<int>(random.bounded(LogFollower::Watch{}.pollMs)));
        QElapsedTimer clock;
        clock.start();
        log.write(kFrame);
        const bool arrived = QTest::qWaitFor(
            [&] { return store.BeaconCount > 0 && store.Origin(store.BeaconCount).number == n; }, 5000);
        if (!arrived) return {};
        latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    return latencies;
}

void Report(const char* name, const std::vector<double>& latencies) {
    if (latencies.empty()) {
        std::printf("%-22s a frame did not arrive\n", name);
        return;
    }
    std::printf("%-22s median %8.2f ms   max %8.2f ms   (%zu writes)\n", name,
                latencies[latencies.size() / 2], latencies.back(), latencies.size());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int writes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    LogFollower::Watch notifyOnly;
    notifyOnly.pollMs = 0;
    LogFollower::Watch pollOnly;
    pollOnly.notify = false;
    Report("notification only", Measure(notifyOnly, writes));
    Report("polling only", Measure(pollOnly, writes));
    return 0;
}
