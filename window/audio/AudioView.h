#pragma once

#include "audio/CwDecoder.h"

#include <QWidget>
#include <span>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Waterfall;

// What the audio decoder hears while it works, for an audio file being
// decoded and for the sound card being listened to: the waterfall around the
// tone with its track and key marks, the text as it is read, and a status
// line with the tone's pitch and the sending speed. For a file it also shows
// how far the decode has come and offers Cancel; while listening the same
// button reads Stop. Close closes the view as its close box does. Modeless, so
// the main window stays usable beside it.
class AudioView : public QWidget {
    Q_OBJECT

public:
    explicit AudioView(QWidget* parent = nullptr);

    // Starts afresh for the file `audioName`, with progress and Cancel.
    void BeginFile(const QString& audioName);
    // Starts afresh for the input `inputName`, with Stop.
    void BeginListening(const QString& inputName);
    // Ends the work: `outcome` takes the status line's place, the button goes.
    void Finish(const QString& outcome);

    // Waterfall rows in the order they came.
    void AddRows(std::span<const CwDecoder::SpectrumRow> rows);
    void AddCharacter(const CwDecoder::Character& character);
    // The line at hand has ended: the next character starts a new one.
    void EndLine();
    // The decoder's reading for the status line; 0 for what it has not found.
    void SetReading(double toneHz, double wordsPerMinute);
    // 0..1 of the file decoded.
    void SetProgress(double fraction);

    Waterfall* Picture = nullptr;
    QPlainTextEdit* Text = nullptr;
    QLabel* Status = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* Button = nullptr;       // Cancel or Stop
    QPushButton* CloseButton = nullptr;  // closes the view, ending any work as closing does

signals:
    // The operator asked for the work to end (Cancel, Stop, or closing the view).
    void EndAsked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Begin(const QString& title, const QString& button, bool progress);

    bool working_ = false;
    bool lineEnded_ = false;
    bool blankDue_ = false;  // a word gap came: a blank goes before the next character
};
