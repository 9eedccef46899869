/*
 * Keeps a small label over a paste box's viewport in step with the caret's line. Each cursor move,
 * text edit, scroll or re-wrap re-runs Update, which asks FrameProgress about the caret's block
 * and places or hides the label.
 */
#include "window/mainwindow/PasteProgress.h"

#include "window/mainwindow/FrameProgress.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

PasteProgress::PasteProgress(QPlainTextEdit* editor)
    : QObject(editor), editor_(editor), label_(new QLabel(editor->viewport())) {
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setAutoFillBackground(true);
    label_->setMargin(1);
    label_->hide();
    // A caret moving to another line changes the text measured even when nothing is typed.
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, &PasteProgress::Update);
    connect(editor_, &QPlainTextEdit::textChanged, this, &PasteProgress::Update);
    // Scrolling and re-wrapping move the caret's line on the screen.
    connect(editor_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0) Update();
    });
    connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PasteProgress::Update);
}

void PasteProgress::SetOn(bool on) {
    on_ = on;
    Update();
}

void PasteProgress::Update() {
    // Switched off, the text is empty, so the same path hides the label.
    const QString text = on_ ? FrameProgress(editor_->textCursor().block().text()) : QString();
    if (text.isEmpty()) {
        label_->hide();
        return;
    }
    label_->setText(text);
    label_->adjustSize();
    // At the right end of the caret's screen line, clear of the scroll bar.
    const QRect caret = editor_->cursorRect();
    // The viewport's width leaves out the scroll bar, so 2 pixels in from its edge keeps the label
    // clear of it.
    const int x = editor_->viewport()->width() - label_->width() - 2;
    // Centred on the caret's line: a caret at 40 with height 16 and a label 14 high puts the label
    // at 41.
    label_->move(x, caret.top() + (caret.height() - label_->height()) / 2);
    label_->show();
    label_->raise();
}
