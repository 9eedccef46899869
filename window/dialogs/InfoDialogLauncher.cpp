#include "window/dialogs/InfoDialogLauncher.h"

#include "window/dialogs/Info.h"

#include <QGuiApplication>
#include <QScreen>

Info* InfoDialogLauncher::Show() {
    if (!dialog_) {
        dialog_ = new Info;
        // No owner to centre over, so centre on the screen.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dialog_->move(screen->availableGeometry().center() - dialog_->rect().center());
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    return dialog_;
}

// Out of line: reading the QPointer needs the complete Info, which the
// launcher's header does not pull in for everyone who includes it.
Info* InfoDialogLauncher::Current() const { return dialog_; }
