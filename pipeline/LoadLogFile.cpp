#include "pipeline/LoadLogFile.h"

#include "frame/InfoPath.h"
#include "frame/Module1.h"
#include "pipeline/LoadLog.h"
#include "reading/OpenLog.h"

#include <QFile>

namespace {

// The markers the find-anywhere rule reads in `log`, from its start: each
// gives a frame or a near miss. 0 when the log cannot be read again; the
// count is only a hint.
qint64 AnywhereMarkers(QFile& log) {
    if (!log.seek(0)) return 0;
    struct Markers : FrameSink {
        qint64 count = 0;
        void Frame(const FrameRecord&) override { ++count; }
        void Missed(const NearMiss&) override { ++count; }
    } markers;
    FrameReader finder(FrameRule::Anywhere);
    return finder.Read(log, markers) ? markers.count : 0;
}

}  // namespace

LoadResult LoadLogFile(Module1& store, const QString& path, FrameRule rule, FrameSink* keep) {
    QFile log(path);
    LoadResult result;
    // The window reads a log inside the event that chose it, so it takes
    // regular files only: a named pipe would wait for a writer, and a device
    // such as /dev/zero never ends. (The batch decoder reads pipes and
    // devices like any filter.)
    result.error = OpenRegularLog(log);
    if (!result.ok()) return result;

    result = LoadLog(store, log, InfoPathForLog(path), rule, keep);
    // A log without a frame line is read once more only then, so logs with
    // frames load as fast as ever.
    if (rule == FrameRule::Plain && result.ok() && store.BeaconCount == 0)
        result.anywhereMarkers = AnywhereMarkers(log);
    log.close();
    return result;
}
