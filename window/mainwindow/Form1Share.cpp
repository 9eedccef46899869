// Tools > Share frames: the frames kept from now on are queued in the
// archive for the telemetry network (those with a UTC time: the network takes
// no other), and Share sends what waits there. Nothing is shared without the
// station's callsign and place, and nothing unless the operator asks.
#include "window/mainwindow/Form1.h"

#include "archive/Archive.h"
#include "share/StationSettings.h"
#include "window/archive/KeepSink.h"

#include <QAction>

void Form1::MenuToolsShare_Click(bool on) {
    const auto show = [this](bool shown) {
        const QSignalBlocker quiet(MenuToolsShare);
        MenuToolsShare->setChecked(shown);
    };
    if (!on) {
        keep_->SetShare(false);
        if (Share) Share(nullptr);
        show(false);
        return;
    }
    if (!StationNow().HasCallsignAndPlace()) {
        UpdateShareCommand();
        show(false);
        return;
    }
    // The queue lives in the archive: what is shared is kept too.
    if (!keep_->Keeping()) MenuToolsKeep_Click(true);
    if (!keep_->Keeping()) {  // the note under the window says why
        show(false);
        return;
    }
    if (Share) {
        QString error;
        if (const QString why = Share(&TheArchive(error)->Queue()); !why.isEmpty()) {
            archiveNoteText_ = QStringLiteral("Sharing could not start: %1.").arg(why);
            UpdateLoadNote();
            show(false);
            return;
        }
    }
    keep_->SetShare(true);
    show(true);
}

void Form1::UpdateShareCommand() {
    const bool possible = StationNow().HasCallsignAndPlace();
    MenuToolsShare->setEnabled(possible);
    // A station file that lost its callsign or place ends sharing.
    if (!possible && MenuToolsShare->isChecked()) MenuToolsShare_Click(false);
}
