#pragma once

#include <QPointer>

class Info;

// Keeps the program to one Info dialog. The main window owns one launcher and
// calls Show() from its Info menu; the dialog itself has no owner, so it
// stays open when the main window closes.
class InfoDialogLauncher {
public:
    // Creates, loads, centres and shows the dialog if none is open; otherwise
    // brings the open one to the front. Returns at once (modeless).
    Info* Show();

    // The open dialog, or nullptr once it has been closed.
    Info* Current() const;

private:
    // Cleared by Qt when the dialog deletes itself on close.
    QPointer<Info> dialog_;
};
