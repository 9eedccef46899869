#include "batch/FollowLog.h"

#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "output/CsvWriter.h"
#include "output/JsonWriter.h"
#include "output/ReportWriter.h"
#include "platform/EndSignals.h"
#include "platform/NumberText.h"
#include "platform/WriteAll.h"
#include "reading/AnywhereFrameSink.h"
#include "reading/LogFollower.h"
#include "reading/PlainFrameSink.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Output goes out in writes of whole rows (or objects, or report blocks), each
// of about this size at most. No row is split between two writes, as the C
// library's buffer would split it, so a run ended between two writes, by
// SIGKILL too, leaves whole rows only.
constexpr std::size_t kWriteBlock = 1 << 16;

}  // namespace

int FollowLog(const BatchOptions& options) {
    static int argc = 1;
    static char name[] = "zorv1-decode";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // A signal wakes the event loop, which ends the run between two pieces of
    // output.
    if (!CatchEndSignals(EndSignalWaits::Restarted)) {
        Complain(QStringLiteral("cannot catch SIGINT, SIGTERM and SIGHUP"));
        return 1;
    }
    QSocketNotifier signalled(EndSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &app, [&] { app.exit(0); });

    const bool report = options.format == BatchOptions::Format::Report;
    const bool json = options.format == BatchOptions::Format::Json;
    CsvWriter csv;
    std::optional<ReportWriter> reports;
    if (report) reports.emplace(NumberText::UserDecimalSeparator());
    std::vector<char> out;
    std::size_t used = 0;
    std::optional<int> result;  // set when the run is to end
    const auto finish = [&](int status) {
        if (!result) result = status;
        app.exit(*result);
    };
    const auto flush = [&] {
        const bool ok = result || WriteAll(STDOUT_FILENO, out.data(), used);
        used = 0;
        if (!ok) {
            Complain(QStringLiteral("cannot write the output"));
            finish(1);
        }
    };

    FollowHandlers handlers{
        .restarted =
            [&](LogSink::Restart why) {
                if (why == LogSink::Restart::Start) return;
                flush();
                Complain(LogFollower::RestartNote(options.file, why));
            },
        .frame =
            [&](QStringView frameLine, const FrameOrigin& origin) {
                out.resize(std::max(out.size(), used + CsvWriter::kMaxOrigin + CsvWriter::kMaxRow +
                                                    ReportWriter::kMaxReport + JsonWriter::kMaxObject));
                char* at = out.data() + used;
                if (report) at = reports->AppendReport(at, frameLine);
                else if (json)
                    at = JsonWriter::AppendObject(at, static_cast<std::uint64_t>(origin.number), frameLine,
                                                  origin.line, origin.time);
                else
                    at = csv.AppendRow(CsvWriter::AppendOrigin(at, origin),
                                       static_cast<std::uint64_t>(origin.number), frameLine);
                used = static_cast<std::size_t>(at - out.data());
                if (used >= kWriteBlock) flush();
            },
        // Every piece of lines goes out as soon as it is decoded.
        .piece = [&] { flush(); },
        .gone =
            [&](const QString& reason) {
                flush();
                Complain(QStringLiteral("stopped following %1: %2").arg(options.file, reason));
                finish(1);
            },
    };
    // Near misses are told between the rows, each as soon as it is known.
    if (options.anywhere)
        handlers.nearMiss = [&](const NearMiss& nearMiss) {
            flush();
            Complain(nearMiss.Text());
        };
    std::unique_ptr<LogSink> sink;
    if (options.anywhere) sink = std::make_unique<AnywhereFrameSink>(std::move(handlers));
    else sink = std::make_unique<PlainFrameSink>(std::move(handlers));

    // The header goes out with the first rows, or alone once the log is open.
    if (!report && !json) {
        const std::string header = CsvWriter::OriginHeader();
        out.assign(header.begin(), header.end());
        used = out.size();
    }
    LogFollower follower(options.file, *sink, {});
    if (const QString error = follower.Start(); !error.isEmpty()) {
        Complain(QStringLiteral("cannot read %1: %2").arg(options.file, error));
        return 1;
    }
    flush();
    if (result) return *result;
    return app.exec();
}
