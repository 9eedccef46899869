// Tools > Export frames...: the frames of the current load into a file of the
// operator's choosing, in one of the output formats the batch decoder writes.
#include "window/mainwindow/Form1.h"

#include "frame/Module1.h"
#include "output/OutputFormats.h"
#include "pipeline/StoreFrames.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QStringList>
#include <memory>
#include <vector>

namespace {

// The formats the save dialog offers, in the order of its filter list: those
// of the output table that have a description.
std::vector<const OutputFormat*> ExportFormats() {
    std::vector<const OutputFormat*> formats;
    for (const OutputFormat& format : OutputFormats())
        if (!format.description.empty()) formats.push_back(&format);
    return formats;
}

QLatin1StringView Latin1(std::string_view text) {
    return QLatin1StringView(text.data(), qsizetype(text.size()));
}

}  // namespace

void Form1::MenuToolsExport_Click() {
    if (store_.BeaconCount <= 0) {
        TellOperator(windowTitle(), QStringLiteral("There are no frames to export: load a log first."));
        return;
    }
    const std::vector<const OutputFormat*> formats = ExportFormats();
    QStringList filter;
    for (const OutputFormat* format : formats)
        filter << QStringLiteral("%1 (*.%2)|*.%2").arg(Latin1(format->description), Latin1(format->suffix));
    ExportDialog.FileName = QString();
    ExportDialog.Filter = filter.join(u'|');
    ExportDialog.FilterIndex = 1;
    ExportDialog.DefaultExt = Latin1(formats[0]->suffix);
    ExportDialog.ShowSave();
    const QString path = ExportDialog.FileName;
    if (path.isEmpty()) return;

    // The name's ending decides where it names a format; else the type chosen.
    const int chosen = ExportDialog.FilterIndex;
    const OutputFormat* format = formats[chosen >= 1 && chosen <= int(formats.size()) ? chosen - 1 : 0];
    for (const OutputFormat* known : formats)
        if (path.endsWith(u'.' + Latin1(known->suffix), Qt::CaseInsensitive)) format = known;
    // The batch decoder's outputs, written by the same code, so one reader
    // serves both: behind time_utc and line where the frames have origins,
    // and the fields in doubt after line where they were read from audio, as
    // zorv1-decode --audio writes them.
    FrameOutput::Choice choice;
    choice.origins = store_.HasOrigins;
    choice.doubtful = store_.HasConfidence();
    choice.decimalSeparator = NumberText::UserDecimalSeparator();
    const std::unique_ptr<FrameOutput> output = format->toFile(path, choice);
    HandStoreFrames(store_, *output);
    if (const QString error = output->Finish(); !error.isEmpty()) {
        TellOperator(windowTitle(), QStringLiteral("The frames could not be written to %1: %2.")
                                        .arg(QDir::toNativeSeparators(path), error));
    }
}
