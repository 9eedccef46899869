#include "batch/XlsxOutput.h"

#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "batch/EndSignals.h"
#include "batch/FrameSource.h"
#include "batch/LiveInput.h"
#include "decoding/OpenLog.h"
#include "platform/FileIdentity.h"
#include "platform/ReplaceFile.h"
#include "presentation/XlsxWriter.h"

#include <QFile>
#include <optional>

int WriteXlsxOutput(const BatchOptions& options) {
    const bool fromStdin = options.file.isEmpty() || options.file == u"-";
    if (!fromStdin) {
        const FileIdentity log = FileIdentity::OfPath(options.file);
        if (log.valid && log == FileIdentity::OfPath(options.xlsx)) {
            Complain(
                QStringLiteral("%1 is the log itself: the spreadsheet would replace it").arg(options.xlsx));
            return 1;
        }
    }
    // A device, a pipe or a folder at OUT is refused before the log is read
    // (the workbook would be refused in the end anyway).
    if (const QString refused = ReplaceRefused(options.xlsx); !refused.isEmpty()) {
        Complain(QStringLiteral("cannot write %1: %2").arg(options.xlsx, refused));
        return 1;
    }
    // Ctrl+C or a kill ends the run between two frames, or before the
    // finished workbook is put in place, and removes the new file.
    CatchEndSignals();
    const QString inputName = fromStdin ? QStringLiteral("standard input") : options.file;
    QFile input(fromStdin ? QString() : options.file);
    const QString openError = fromStdin
                                  ? (input.open(stdin, QIODevice::ReadOnly) ? QString() : input.errorString())
                                  : OpenLog(input);
    if (!openError.isEmpty()) {
        Complain(QStringLiteral("cannot read %1: %2").arg(inputName, openError));
        return 1;
    }

    XlsxWriter sheet(options.xlsx, options.anywhere);
    FrameSource frames(options);
    FrameSource::Handlers handlers;
    // Frames found anywhere carry their time and line into the sheet; near
    // misses are told as the CSV of this mode tells them.
    handlers.onFrame = [&](std::uint64_t number, QStringView frameLine, const FrameOrigin& origin) {
        if (EndSignalled()) frames.Stop();
        else sheet.Add(number, frameLine, options.anywhere ? &origin : nullptr);
    };
    handlers.onNearMiss = [](const NearMiss& nearMiss) { Complain(nearMiss.Text()); };
    // A pipe is read as it comes, so that --frame N ends the run at frame N
    // although the pipe stays open.
    std::optional<LiveInput> live;
    if (input.isSequential()) live.emplace(input.handle(), [] {});
    const bool read = frames.Read(live ? static_cast<QIODevice&>(*live) : input, handlers);
    const QString readError = frames.ErrorString();
    const auto interrupted = [&] {
        Complain(QStringLiteral("interrupted: %1 not written").arg(options.xlsx));
        return 130;
    };
    if (EndSignalled()) return interrupted();
    // An unread log writes nothing: the old OUT stays as it was.
    if (!read) {
        Complain(QStringLiteral("cannot read %1: %2").arg(inputName, readError));
        return 1;
    }
    const QString error = sheet.Finish(EndSignalled);
    if (EndSignalled() && !error.isEmpty()) return interrupted();
    if (!error.isEmpty()) {
        Complain(QStringLiteral("cannot write %1: %2").arg(options.xlsx, error));
        return 1;
    }
    return 0;
}
