#include "pipeline/LoadLogFile.h"

#include "frame/InfoPath.h"
#include "frame/Module1.h"
#include "pipeline/LoadLog.h"
#include "pipeline/LoadLogAnywhere.h"
#include "reading/FrameFinder.h"
#include "reading/OpenLog.h"

#include <QFile>

namespace {

// The markers the find-anywhere rule reads in `log`, from its start: each
// gives a frame or a near miss. 0 when the log cannot be read again; the
// count is only a hint.
qint64 AnywhereMarkers(QFile& log) {
    if (!log.seek(0)) return 0;
    qint64 markers = 0;
    FrameFinder::Handlers handlers;
    handlers.onFrame = [&markers](QStringView, const FrameOrigin&) { ++markers; };
    handlers.onNearMiss = [&markers](const NearMiss&) { ++markers; };
    FrameFinder finder;
    return finder.Scan(log, handlers) ? markers : 0;
}

}  // namespace

LoadResult LoadLogFile(Module1& store, const QString& path, FrameRule rule) {
    QFile log(path);
    LoadResult result;
    // The window reads a log inside the event that chose it, so it takes
    // regular files only: a named pipe would wait for a writer, and a device
    // such as /dev/zero never ends. (The batch decoder reads pipes and
    // devices like any filter.)
    result.error = OpenRegularLog(log);
    if (!result.ok()) return result;

    result = rule == FrameRule::Anywhere ? LoadLogAnywhere(store, log, InfoPathForLog(path))
                                         : LoadLog(store, log, InfoPathForLog(path));
    // A log without a frame line is read once more only then, so logs with
    // frames load as fast as ever.
    if (rule == FrameRule::Plain && result.ok() && store.BeaconCount == 0)
        result.anywhereMarkers = AnywhereMarkers(log);
    log.close();
    return result;
}
