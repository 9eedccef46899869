#include "window/mainwindow/LogDropFilter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

LogDropFilter::LogDropFilter(Open open, QObject* parent) : QObject(parent), open_(std::move(open)) {}

QString LogDropFilter::DroppedLog(const QMimeData* mime) {
    // The window shows one log at a time; of several files none is the
    // obvious one, so a drop of several is refused rather than guessed at.
    if (!mime || !mime->hasUrls()) return {};
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls[0].isLocalFile()) return {};
    return urls[0].toLocalFile();
}

bool LogDropFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: break;
    default: return QObject::eventFilter(watched, event);
    }
    // DragEnter and DragMove are drop events too, still on their way.
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = DroppedLog(drop->mimeData());
    if (path.isEmpty()) return false;  // the control's own drop, if it takes any
    // The log is read, never moved: a copy, where the file manager offers one.
    if (drop->possibleActions() & Qt::CopyAction) drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        // After the drop has ended: the file manager waits for it, and a log
        // that cannot be read brings up a message box.
        QTimer::singleShot(0, this, [this, path] { open_(path); });
    }
    return true;
}
