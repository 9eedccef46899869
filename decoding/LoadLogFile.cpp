#include "decoding/LoadLogFile.h"

#include "decoding/InfoPath.h"
#include "decoding/LoadLog.h"
#include "decoding/LoadLogAnywhere.h"
#include "decoding/Module1.h"
#include "decoding/OpenLog.h"

#include <QFile>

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
    log.close();
    return result;
}
