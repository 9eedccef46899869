#include "batch/ShareRun.h"

#include "archive/ShareQueue.h"
#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "platform/EndSignals.h"
#include "share/Forwarder.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <optional>
#include <unistd.h>

QString ResolveStation(BatchOptions& options) {
    const QString path = StationSettings::DefaultPath();
    StationSettings station;
    QString error;
    if (!StationSettings::Load(path, station, error)) return error;
    if (!options.callsign.isEmpty()) station.callsign = options.callsign;
    if (options.latitude) station.latitude = options.latitude;
    if (options.longitude) station.longitude = options.longitude;
    if (options.norad) station.norad = options.norad;
    if (!options.shareUrl.isEmpty()) station.server = options.shareUrl;
    if (const QString refused = station.SharingRefused(); !refused.isEmpty())
        return QStringLiteral("%1 (--callsign, --latitude, --longitude and --norad, or the station file %2)")
            .arg(refused, path);
    options.station = station;
    return {};
}

int ShareFrames(const BatchOptions& options, ShareQueue& queue) {
    // The network replies come through Qt's event loop, which needs an
    // application object; the batch decoder has none of its own.
    static int argc = 1;
    static char name[] = "zorv1-decode";
    static char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance()) application.emplace(argc, argv);

    Forwarder forwarder(queue, options.station);
    QString printed;
    QTextStream requests(&printed);
    if (options.dryRun) forwarder.SetDryRun(&requests);
    // Ctrl+C, SIGTERM or SIGHUP stop the sending between two answers or
    // during a wait for one. A signal that came before (the one that ended
    // a followed log, say) has had its effect: its bytes are read away.
    CatchEndSignals(EndSignalWaits::Restarted);
    const int descriptor = EndSignalDescriptor();
    const auto drain = [descriptor] {
        char bytes[64];
        while (descriptor >= 0 && ::read(descriptor, bytes, sizeof bytes) > 0) {
        }
    };
    drain();
    std::optional<QSocketNotifier> signalled;
    if (descriptor >= 0) {
        signalled.emplace(descriptor, QSocketNotifier::Read);
        QObject::connect(&*signalled, &QSocketNotifier::activated, &forwarder, [&] {
            drain();
            forwarder.Stop();
        });
    }
    const Forwarder::Report report = forwarder.Run();

    for (const QString& line : printed.split(u'\n', Qt::SkipEmptyParts))
        Complain(QStringLiteral("dry run: %1").arg(line));
    // What the server said where it did not take a frame.
    for (const QString& answer : report.answers)
        if (!answer.startsWith(u"201"))
            Complain(QStringLiteral("%1 answered: %2").arg(options.station.server, answer));
    if (!report.error.isEmpty()) {
        Complain(QStringLiteral("cannot note what the server answered in the archive: %1").arg(report.error));
        return 1;
    }
    // What this run did and how the queue stands, for the last word.
    const QString outcome = QStringLiteral("%1 taken, %2 refused; the archive's queue: %3 waiting, %4 taken, "
                                           "%5 refused")
                                .arg(report.taken)
                                .arg(report.refused)
                                .arg(report.counts.waiting)
                                .arg(report.counts.taken)
                                .arg(report.counts.refused);
    if (report.stopped) {
        Complain(QStringLiteral("sending stopped by a signal: ") + outcome);
        return 130;
    }
    if (options.dryRun) {
        Complain(QStringLiteral("dry run: %1 frames would go to %2; nothing was sent")
                     .arg(report.printed)
                     .arg(options.station.server));
    } else {
        Complain(QStringLiteral("shared with %1: %2").arg(options.station.server, outcome));
    }
    return 0;
}
