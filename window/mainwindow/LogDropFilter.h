#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;

// Lets a log be dropped on a window from a file manager. Installed on the
// window and on each of its controls that takes drops of its own, it takes
// the drag of one local file before the control sees it and opens that file;
// every other drag (text, several files, a web address) goes on to the
// control, so the paste box still takes dropped text.
class LogDropFilter : public QObject {
public:
    using Open = std::function<void(const QString& path)>;

    LogDropFilter(Open open, QObject* parent);

    // The local file `mime` carries, or "" unless it carries exactly one.
    static QString DroppedLog(const QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Open open_;
};
