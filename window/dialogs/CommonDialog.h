#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// The file dialog as the window drives it: a file name, a filter list
// "description|pattern|description|pattern..." and a 1-based filter index are
// set, then ShowOpen() or ShowSave() waits for the operator and leaves the
// chosen full path in FileName, or "" after a cancel. ShowSave() asks before a
// chosen file is replaced, and leaves the filter chosen in FilterIndex.
//
// What actually asks the operator is a replaceable backend, so tests and
// scripted runs can answer without a dialog on screen.
class CommonDialog {
public:
    struct FilterEntry {
        QString description;
        QString pattern;
    };

    // Gets the dialog's settings and returns the chosen path or "".
    using Backend = std::function<QString(const CommonDialog&)>;

    explicit CommonDialog(QWidget* owner = nullptr);

    QString FileName;
    QString Filter;
    int FilterIndex = 1;
    // Added by ShowSave() to a name typed without a suffix ("xlsx") when the
    // type chosen names no single suffix of its own: a type whose pattern is
    // one "*.csv" gives its own, so that the type chosen decides and the
    // question before a file is replaced names the file to be written.
    QString DefaultExt;
    // ShowSave() asks before a chosen file is replaced; off for a caller
    // that never writes over a file and picks another name itself.
    bool OverwritePrompt = true;

    // Shows the dialog modally; FileName then holds the answer.
    void ShowOpen();
    // The same for a file to write: the backend answers for the operator, who
    // has confirmed replacing a file it names.
    void ShowSave();

    // The filter list split at "|" into description and pattern pairs; a
    // description without its pattern is dropped.
    QList<FilterEntry> FilterEntries() const;
    // The suffix ShowSave() adds to a name typed without one while the
    // 1-based type `filterIndex` is chosen: the type's own for a pattern
    // "*.csv", else DefaultExt.
    QString SuffixFor(int filterIndex) const;

    // Replaces what answers ShowOpen(); an empty one brings the file dialog back.
    void SetBackend(Backend backend) { backend_ = std::move(backend); }

private:
    QString AskWithFileDialog(bool save);

    QWidget* owner_;
    Backend backend_;
};
