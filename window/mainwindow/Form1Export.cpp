// Tools > Export frames...: the frames of the current load into a file of the
// operator's choosing, in one of the formats of kFormats.
#include "window/mainwindow/Form1.h"

#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "output/CsvWriter.h"
#include "output/XlsxWriter.h"
#include "platform/ReplaceFile.h"

#include <QDir>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

namespace {

// Writes slots 1..BeaconCount of `store` to `path`; "" or the reason.
using ExportWriter = QString (*)(const Module1& store, const QString& path);

QString WriteXlsx(const Module1& store, const QString& path) {
    XlsxWriter sheet(path, store.HasOrigins);
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        // The store keeps the frame text; its blanks out, it is the frame line.
        const QString frameLine = FrameFormat::Normalize(store.Beacon(slot).FrameText);
        if (store.HasOrigins) {
            const FrameOrigin& origin = store.Origin(slot);
            sheet.Add(static_cast<std::uint64_t>(origin.number), frameLine, &origin);
        } else {
            sheet.Add(static_cast<std::uint64_t>(slot), frameLine);
        }
    }
    return sheet.Finish();
}

// The batch decoder's CSV, written by the same writer, so one reader serves
// both: the frame's number, channels, status texts and frame text, behind
// time_utc and line where the frames have origins.
QString WriteCsv(const Module1& store, const QString& path) {
    CsvWriter csv;
    std::string text = store.HasOrigins ? CsvWriter::OriginHeader() : CsvWriter::Header();
    std::vector<char> row(CsvWriter::kMaxOrigin + CsvWriter::kMaxRow);
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        const QString frameLine = FrameFormat::Normalize(store.Beacon(slot).FrameText);
        char* at = row.data();
        std::uint64_t number = static_cast<std::uint64_t>(slot);
        if (store.HasOrigins) {
            at = CsvWriter::AppendOrigin(at, store.Origin(slot));
            number = static_cast<std::uint64_t>(store.Origin(slot).number);
        }
        at = csv.AppendRow(at, number, frameLine);
        text.append(row.data(), static_cast<std::size_t>(at - row.data()));
    }
    return ReplaceFile(path, QByteArray::fromStdString(text));
}

// One row per format the save dialog offers, in the order of its filter list.
struct ExportFormat {
    const char* description;
    const char* suffix;
    ExportWriter write;
};
constexpr std::array kFormats{
    ExportFormat{"Spreadsheet", "xlsx", WriteXlsx},
    ExportFormat{"CSV", "csv", WriteCsv},
};

}  // namespace

void Form1::MenuToolsExport_Click() {
    if (store_.BeaconCount <= 0) {
        TellOperator(windowTitle(), QStringLiteral("There are no frames to export: load a log first."));
        return;
    }
    QStringList filter;
    for (const ExportFormat& format : kFormats)
        filter << QStringLiteral("%1 (*.%2)|*.%2")
                      .arg(QLatin1String(format.description), QLatin1String(format.suffix));
    ExportDialog.FileName = QString();
    ExportDialog.Filter = filter.join(u'|');
    ExportDialog.FilterIndex = 1;
    ExportDialog.DefaultExt = QLatin1String(kFormats[0].suffix);
    ExportDialog.ShowSave();
    const QString path = ExportDialog.FileName;
    if (path.isEmpty()) return;

    // The name's ending decides where it names a format; else the type chosen.
    const int chosen = ExportDialog.FilterIndex;
    const ExportFormat* format = &kFormats[chosen >= 1 && chosen <= int(kFormats.size()) ? chosen - 1 : 0];
    for (const ExportFormat& known : kFormats)
        if (path.endsWith(u'.' + QLatin1String(known.suffix), Qt::CaseInsensitive)) format = &known;
    if (const QString error = format->write(store_, path); !error.isEmpty()) {
        TellOperator(windowTitle(), QStringLiteral("The frames could not be written to %1: %2.")
                                        .arg(QDir::toNativeSeparators(path), error));
    }
}
