#include "decoding/LoadLogFile.h"

#include "decoding/InfoHeader.h"
#include "decoding/InfoPath.h"
#include "decoding/LoadLog.h"
#include "decoding/Module1.h"
#include "decoding/OpenLog.h"

#include <QFile>

LoadResult LoadLogFile(Module1& store, const QString& path) {
    QFile log(path);
    LoadResult result;
    result.error = OpenLog(log);
    if (!result.ok()) return result;

    result = LoadLog(store, log, InfoPathForLog(path));
    log.close();
    if (result.ok()) result.infoError = WriteInfoHeader(store.InfoPath);
    return result;
}
