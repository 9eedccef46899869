/*
 * Shows the near misses of one log: the constructor lays out a wrapping summary label, a read-only
 * unwrapped text box and a Close button, and SetNearMisses fills the label with the log's file
 * name and count and the box with one near miss per line.
 */
#include "window/dialogs/NearMissDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

NearMissDialog::NearMissDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Near misses"));
    Summary = new QLabel(this);
    Summary->setWordWrap(true);
    List = new QPlainTextEdit(this);
    List->setReadOnly(true);
    List->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it emits rejected, which is wired to close the
    // dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(List);
    layout->addWidget(buttons);
    resize(480, 320);
}

void NearMissDialog::SetNearMisses(const QString& logName, const QStringList& told, qint64 total) {
    const QString name = QFileInfo(logName).fileName();
    // The count picks the wording; for example, total 3 with two lines told and log /tmp/pass.log
    // gives "3 near misses in pass.log: the first 2 are listed."
    QString summary = total == 0   ? QStringLiteral("No near misses in %1.").arg(name)
                      : total == 1 ? QStringLiteral("1 near miss in %1:").arg(name)
                                   : QStringLiteral("%1 near misses in %2:").arg(total).arg(name);
    // Only when the list was cut short does the summary say how many are shown.
    if (told.size() < total) summary += QStringLiteral(" the first %1 are listed.").arg(told.size());
    Summary->setText(summary);
    List->setPlainText(told.join(u'\n'));
}
