#include "batch/XlsxOutput.h"

#include "batch/BatchOptions.h"
#include "decoding/FrameFinder.h"
#include "decoding/LogScanner.h"
#include "decoding/OpenLog.h"
#include "platform/FileIdentity.h"
#include "platform/ReplaceFile.h"
#include "presentation/XlsxWriter.h"

#include <QFile>
#include <cstdio>

namespace {

int Complain(const QString& message) {
    std::fprintf(stderr, "zorv1-decode: %s\n", message.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int WriteXlsxOutput(const BatchOptions& options) {
    const bool fromStdin = options.file.isEmpty() || options.file == u"-";
    if (!fromStdin) {
        const FileIdentity log = FileIdentity::OfPath(options.file);
        if (log.valid && log == FileIdentity::OfPath(options.xlsx))
            return Complain(
                QStringLiteral("%1 is the log itself: the spreadsheet would replace it").arg(options.xlsx));
    }
    // A device, a pipe or a folder at OUT is refused before the log is read
    // (the workbook would be refused in the end anyway).
    if (const QString refused = ReplaceRefused(options.xlsx); !refused.isEmpty())
        return Complain(QStringLiteral("cannot write %1: %2").arg(options.xlsx, refused));
    const QString inputName = fromStdin ? QStringLiteral("standard input") : options.file;
    QFile input(fromStdin ? QString() : options.file);
    const QString openError = fromStdin
                                  ? (input.open(stdin, QIODevice::ReadOnly) ? QString() : input.errorString())
                                  : OpenLog(input);
    if (!openError.isEmpty()) return Complain(QStringLiteral("cannot read %1: %2").arg(inputName, openError));

    XlsxWriter sheet(options.xlsx, options.anywhere);
    bool read = false;
    QString readError;
    if (options.anywhere) {
        // Frames found anywhere carry their time and line into the sheet;
        // near misses are told as the CSV of this mode tells them.
        FrameFinder finder;
        FrameFinder::Handlers handlers;
        handlers.onFrame = [&](QStringView frame, const FrameOrigin& origin) {
            const auto number = static_cast<std::uint64_t>(origin.number);
            if (options.frameBeyondRange || (options.frame && *options.frame != number)) return;
            sheet.Add(number, frame, &origin);
        };
        handlers.onNearMiss = [](const NearMiss& nearMiss) { Complain(nearMiss.Text()); };
        read = finder.Scan(input, handlers);
        readError = finder.ErrorString();
    } else {
        std::uint64_t frameNumber = 0;
        LogScanner scanner;
        read = scanner.Scan(input, [&](QStringView frameLine) {
            ++frameNumber;
            if (options.frameBeyondRange || (options.frame && *options.frame != frameNumber)) return;
            sheet.Add(frameNumber, frameLine);
            if (options.frame) scanner.Stop();
        });
        readError = scanner.ErrorString();
    }
    // An unread log writes nothing: the old OUT stays as it was.
    if (!read) return Complain(QStringLiteral("cannot read %1: %2").arg(inputName, readError));
    if (const QString error = sheet.Finish(); !error.isEmpty())
        return Complain(QStringLiteral("cannot write %1: %2").arg(options.xlsx, error));
    return 0;
}
