// Tools > Keep frames in the archive: every frame the window loads goes into
// the station archive as well, whatever it comes from (a log, the paste box,
// a followed log, listening, a decoded recording), with where it came from and
// the station's callsign. The frames take the road they always take, into the
// store or the window; the archive's sink (KeepSink) is one more behind it.
#include "window/mainwindow/Form1.h"

#include "archive/Archive.h"
#include "share/StationSettings.h"
#include "window/archive/KeepSink.h"

#include <QAction>
#include <QFileInfo>

void Form1::MenuToolsKeep_Click(bool on) {
    if (!on) {
        // Shared frames wait in the archive's queue: sharing stops with keeping.
        if (MenuToolsShare->isChecked()) MenuToolsShare_Click(false);
        keep_->SetArchive(nullptr);
        const QSignalBlocker quiet(MenuToolsKeep);
        MenuToolsKeep->setChecked(false);
        return;
    }
    QString error;
    Archive* archive = TheArchive(error);
    if (!archive) {
        KeepFailed(QStringLiteral("The archive could not be opened: %1.").arg(error));
        return;
    }
    keep_->SetArchive(archive);
    // A follow or listening at work goes on into the archive: its frames get
    // the station from now on.
    keep_->SetStation(StationNow().callsign);
    const QSignalBlocker quiet(MenuToolsKeep);
    MenuToolsKeep->setChecked(true);
    // An earlier failure is history once keeping is on again.
    if (!archiveNoteText_.isEmpty()) {
        archiveNoteText_.clear();
        UpdateLoadNote();
    }
}

Archive* Form1::TheArchive(QString& error) {
    if (!archive_) {
        if (!OpenArchive) {
            error = QStringLiteral("this program has no archive");
            return nullptr;
        }
        archive_ = OpenArchive(error);
    }
    return archive_.get();
}

FrameSink* Form1::KeepFrom(const QString& source) {
    // Why keeping stopped was told with the load it stopped in.
    if (!archiveNoteText_.isEmpty()) archiveNoteText_.clear();
    // The callsign as the station file has it now: the Station dialog may
    // have changed it since the last load. The file is read only while
    // keeping: the paste box loads on every keystroke.
    keep_->Stamp(source, keep_->Keeping() ? StationNow().callsign : QString());
    return keep_->Keeping() ? keep_.get() : nullptr;
}

QString Form1::SourceOf(const QString& log) const {
    const QString path = QFileInfo(log).absoluteFilePath();
    return logSources_.value(path, path);
}

void Form1::KeepFailed(const QString& sentence) {
    keep_->SetArchive(nullptr);
    if (MenuToolsShare->isChecked()) MenuToolsShare_Click(false);
    {
        const QSignalBlocker quiet(MenuToolsKeep);
        MenuToolsKeep->setChecked(false);
    }
    archiveNoteText_ = sentence + QStringLiteral(" The window keeps the frames it shows; Tools > Keep frames "
                                                 "in the archive is off.");
    UpdateLoadNote();
}
