/*
 * Builds the decoder's window: a waterfall over a read-only text box, with a row of status,
 * progress, action and close widgets, reset for each job by Begin. Spaces and line breaks are held
 * back until the next printable character, tracked by `lineEnded_` and `blankDue_`. `working_`
 * gates status updates and whether closing emits EndAsked.
 */
#include "window/audio/AudioView.h"

#include "window/audio/Waterfall.h"
#include "window/mainwindow/WindowFonts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

AudioView::AudioView(QWidget* parent) : QWidget(parent, Qt::Window) {
    Picture = new Waterfall(this);
    Text = new QPlainTextEdit(this);
    Text->setReadOnly(true);
    Text->setFont(WindowFonts::PasteBox());
    Text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text->setMaximumBlockCount(2000);  // lines kept on show; the log has them all
    Text->setMinimumHeight(90);
    Status = new QLabel(this);
    Progress = new QProgressBar(this);
    // Thousandths of the file, matching SetProgress's scaling of 0..1.
    Progress->setRange(0, 1000);
    Progress->setTextVisible(true);
    Progress->setMinimumWidth(160);
    Button = new QPushButton(this);
    connect(Button, &QPushButton::clicked, this, &AudioView::EndAsked);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Status, 1);
    bottom->addWidget(Progress);
    bottom->addWidget(Button);
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Picture, 3);
    layout->addWidget(Text, 1);
    layout->addLayout(bottom);
    resize(560, 520);
    Begin(QStringLiteral("Audio"), QString(), false);
    // The idle view has no button or progress, and with `working_` cleared, readings and closing
    // do nothing until a job begins.
    working_ = false;
}

void AudioView::Begin(const QString& title, const QString& button, bool progress) {
    setWindowTitle(title);
    Picture->Clear();
    Text->clear();
    lineEnded_ = false;
    blankDue_ = false;
    Progress->setValue(0);
    Progress->setVisible(progress);
    Button->setText(button);
    Button->setVisible(!button.isEmpty());
    working_ = true;
    SetReading(0, 0);
}

void AudioView::BeginFile(const QString& audioName) {
    Begin(QStringLiteral("Decoding %1").arg(audioName), QStringLiteral("Cancel"), true);
}

void AudioView::BeginListening(const QString& inputName) {
    Begin(QStringLiteral("Listening to %1").arg(inputName), QStringLiteral("Stop"), false);
}

void AudioView::Finish(const QString& outcome) {
    working_ = false;
    Progress->hide();
    Button->hide();
    Status->setText(outcome);
}

void AudioView::AddRows(std::span<const CwDecoder::SpectrumRow> rows) { Picture->AddRows(rows); }

void AudioView::AddCharacter(const CwDecoder::Character& character) {
    // A word gap shows once the next word begins, so a line ends without one.
    if (character.text == ' ') {
        // A space right after a line end is dropped; otherwise it waits for the next character.
        // For example, 'A', ' ', 'B' shows "A B", while 'A', ' ', line end, 'B' shows A and B on
        // two lines.
        blankDue_ = !lineEnded_;
        return;
    }
    // Kept at the end, where the text grows, unless the operator scrolled up.
    QScrollBar* bar = Text->verticalScrollBar();
    // Checked before inserting, since the insert raises the maximum.
    const bool atEnd = bar->value() == bar->maximum();
    // The held line break is added only once text exists, so the view never opens with an empty
    // line.
    if (lineEnded_ && !Text->document()->isEmpty()) Text->appendPlainText(QString());
    QTextCursor end(Text->document());
    end.movePosition(QTextCursor::End);
    if (blankDue_) end.insertText(QStringLiteral(" "));
    end.insertText(QString(QChar::fromLatin1(character.text)));
    lineEnded_ = false;
    blankDue_ = false;
    if (atEnd) bar->setValue(bar->maximum());
}

void AudioView::EndLine() {
    lineEnded_ = true;
    blankDue_ = false;
}

void AudioView::SetReading(double toneHz, double wordsPerMinute) {
    // After Finish the status line keeps the outcome, so late readings are ignored.
    if (!working_) return;
    const QString tone = toneHz > 0 ? QStringLiteral("Tone %1 Hz").arg(toneHz, 0, 'f', 0)
                                    : QStringLiteral("Looking for a tone");
    const QString speed = wordsPerMinute > 0 ? QStringLiteral("%1 WPM").arg(wordsPerMinute, 0, 'f', 0)
                                             : QStringLiteral("speed not yet known");
    Status->setText(tone + QStringLiteral(", ") + speed);
}

void AudioView::SetProgress(double fraction) {
    // For example, 0.25 shows as 250, and -1 or anything below 0 shows as 0.
    Progress->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
}

void AudioView::closeEvent(QCloseEvent* event) {
    // Closing the view while it works ends the work as its button would.
    if (working_) emit EndAsked();
    event->accept();
}
