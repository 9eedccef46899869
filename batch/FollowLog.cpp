#include "batch/FollowLog.h"

#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "batch/RunArchive.h"
#include "output/ByteOutput.h"
#include "pipeline/FrameRoad.h"
#include "platform/EndSignals.h"
#include "platform/NumberText.h"
#include "reading/LogFollower.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Output goes out in writes of whole rows (or objects, or report blocks), each
// of about this size at most, and after every piece of lines the follower
// hands over, as soon as its frames are decoded.
constexpr std::size_t kWriteBlock = 1 << 16;

// The frames of the followed log to the output; near misses and restarts are
// told on standard error between the rows, each as soon as it is known.
class FollowSink : public FrameSink {
public:
    // `archiveFailed` is called once a frame could not be stored.
    FollowSink(FrameOutput& output, ByteOutput& out, const QString& file, RunArchive& archive,
               std::function<void()> archiveFailed)
        : output_(output), out_(out), file_(file), archive_(archive),
          archiveFailed_(std::move(archiveFailed)) {}

    void Frame(const FrameRecord& frame) override { output_.Frame(frame); }
    void Piece() override {
        output_.Piece();
        if (archive_.Failed()) archiveFailed_();
    }
    void Missed(const NearMiss& nearMiss) override {
        out_.Flush();
        Complain(nearMiss.Text());
    }
    void Restarted(Restart why) override {
        if (why == Restart::Start) return;
        out_.Flush();
        Complain(LogFollower::RestartNote(file_, why));
    }

private:
    FrameOutput& output_;
    ByteOutput& out_;
    const QString& file_;
    RunArchive& archive_;
    std::function<void()> archiveFailed_;
};

}  // namespace

int FollowLog(const BatchOptions& options) {
    static int argc = 1;
    static char name[] = "zorv1-decode";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    RunArchive archive;
    if (!archive.Open(options)) return 1;
    // A signal wakes the event loop, which ends the run between two pieces of
    // output.
    if (!CatchEndSignals(EndSignalWaits::Restarted)) {
        Complain(QStringLiteral("cannot catch SIGINT, SIGTERM and SIGHUP"));
        return 1;
    }
    QSocketNotifier signalled(EndSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, &app, [&] { app.exit(0); });

    std::optional<int> result;  // set when the run is to end
    const auto finish = [&](int status) {
        if (!result) result = status;
        app.exit(*result);
    };
    ByteOutput out(STDOUT_FILENO, kWriteBlock, [&] {
        Complain(QStringLiteral("cannot write the output"));
        finish(1);
    });
    // Every row of a followed log carries its time and line. The header goes
    // out with the first rows, or alone once the log is open.
    FrameOutput::Choice choice;
    choice.origins = true;
    choice.doubtful = options.doubtfulFields;
    choice.decimalSeparator = NumberText::UserDecimalSeparator();
    const std::unique_ptr<FrameOutput> output = options.format->toStream(out, choice);
    FollowSink sink(*output, out, options.file, archive, [&] { finish(1); });
    FrameRoad road(options);
    const std::unique_ptr<LogSink> reader =
        road.Follower(archive.Tee(road, sink), [&](const QString& reason) {
            out.Flush();
            Complain(QStringLiteral("stopped following %1: %2").arg(options.file, reason));
            finish(1);
        });
    LogFollower follower(options.file, *reader, {});
    if (const QString error = follower.Start(); !error.isEmpty()) {
        Complain(QStringLiteral("cannot read %1: %2").arg(options.file, error));
        return 1;
    }
    out.Flush();
    if (result) return *result;
    // Ended by a signal (0) or by a fault: what was queued goes to the
    // network only after a follow that ended well.
    const int status = app.exec();
    return status == 0 ? archive.Share(options) : status;
}
