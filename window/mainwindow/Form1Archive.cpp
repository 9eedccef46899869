// Tools > Archive...: the frames of the station archive over a range of days
// or months, whether or not the window keeps frames now.
#include "window/mainwindow/Form1.h"

#include "window/archive/ArchiveView.h"

ArchiveView* Form1::MenuToolsArchive_Click() {
    if (!archiveView_) {
        QString error;
        Archive* archive = TheArchive(error);
        if (!archive) {
            TellOperator(windowTitle(), QStringLiteral("The archive could not be opened: %1.").arg(error));
            return nullptr;
        }
        // A window of its own that closes with the main window.
        archiveView_ = new ArchiveView(*archive, ProgramSettings(), this);
        archiveView_->setAttribute(Qt::WA_DeleteOnClose);
    }
    archiveView_->show();
    archiveView_->raise();
    archiveView_->activateWindow();
    return archiveView_;
}

ArchiveView* Form1::OpenArchiveView() const { return archiveView_; }
