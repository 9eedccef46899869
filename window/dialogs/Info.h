#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;

// The about box: title, version and date, credit line, call sign, homepage,
// e-mail and a picture, at fixed places in a resizable top-level window of
// its own (no owner). It deletes itself when closed, so every opening loads
// it anew; InfoDialogLauncher keeps it to one instance. Escape closes it, as it
// closes any dialog.
class Info : public QWidget {
    Q_OBJECT
public:
    Info();

    // Controls under their designer names (also their object names).
    QLabel* Label1 = nullptr;  // program title
    QLabel* Label3 = nullptr;  // credit line
    QLabel* Label8 = nullptr;  // call sign
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;  // version text, inside Frame1
    QLabel* Label6 = nullptr;  // "Homepage:"
    QLabel* Label4 = nullptr;  // homepage address
    QLabel* Label7 = nullptr;  // "e-mail:"
    QLabel* Label5 = nullptr;  // e-mail address
    QLabel* Image1 = nullptr;  // picture

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Fills what the dialog shows only once it is loaded: the version text.
    void Load();
};
