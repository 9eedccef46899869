// Archive's opening: the target names the engine, and SqlArchive serves both.
#include "archive/Archive.h"
#include "archive/SqlArchive.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace {

bool IsServerUrl(const QString& target) {
    return target.startsWith(u"postgresql://", Qt::CaseInsensitive) ||
           target.startsWith(u"postgres://", Qt::CaseInsensitive);
}

}  // namespace

std::unique_ptr<Archive> Archive::Open(const QString& target, QString& error) {
    if (target.isEmpty()) {
        error = QStringLiteral("no archive named");
        return nullptr;
    }
    if (IsServerUrl(target)) return SqlArchive::OpenServer(target, error);
    return SqlArchive::OpenFile(target, error);
}

QString Archive::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zorv1/archive.sqlite");
}

QString Archive::Shown(const QString& target) {
    if (!IsServerUrl(target)) return target;
    // By its text, so that a URL that does not parse loses its password too.
    static const QRegularExpression password(QStringLiteral("^([A-Za-z]+://[^:@/]*):[^@/]*@"));
    return QString(target).replace(password, QStringLiteral("\\1@"));
}
