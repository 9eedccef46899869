#pragma once

#include <QObject>

class QLabel;
class QPlainTextEdit;

// The "27/30" hint in a paste box: a small label at the right end of the line
// under the caret, telling how far that line is from a frame (FrameProgress).
// It lies over the text and takes no mouse input, so the box keeps its size
// and place and behaves exactly as before; it is off until switched on.
class PasteProgress : public QObject {
    Q_OBJECT

public:
    explicit PasteProgress(QPlainTextEdit* editor);

    void SetOn(bool on);
    bool IsOn() const { return on_; }
    // The label, for tests and for the window's look.
    QLabel* Label() const { return label_; }

private:
    void Update();

    QPlainTextEdit* editor_;
    QLabel* label_;
    bool on_ = false;
};
