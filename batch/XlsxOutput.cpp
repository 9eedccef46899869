#include "batch/XlsxOutput.h"

#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "output/XlsxWriter.h"
#include "pipeline/FrameSource.h"
#include "platform/EndSignals.h"
#include "platform/FileIdentity.h"
#include "platform/ReplaceFile.h"
#include "reading/BatchInput.h"

int WriteXlsxOutput(const BatchOptions& options) {
    BatchInput input(options.file);
    if (!input.FromStdin()) {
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
    if (const QString openError = input.Open(); !openError.isEmpty()) {
        Complain(input.CannotRead(openError));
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
    const bool read = frames.Read(input.Device(), handlers);
    const QString readError = frames.ErrorString();
    const auto interrupted = [&] {
        Complain(QStringLiteral("interrupted: %1 not written").arg(options.xlsx));
        return 130;
    };
    if (EndSignalled()) return interrupted();
    // An unread log writes nothing: the old OUT stays as it was.
    if (!read) {
        Complain(input.CannotRead(readError));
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
