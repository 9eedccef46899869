#include "archive/SqlShareQueue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

std::vector<ShareQueue::Item> SqlShareQueue::Due(const QDateTime& now, int most, const QString& station) {
    std::vector<Item> items;
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT id, frame_text, time_ms, share_attempts, station FROM frames "
                       "WHERE share_state = 'waiting' AND share_next_ms <= :now AND station = :station "
                       "ORDER BY time_ms, id LIMIT :most"));
    query.bindValue(QStringLiteral(":now"), now.toMSecsSinceEpoch());
    query.bindValue(QStringLiteral(":most"), most);
    query.bindValue(QStringLiteral(":station"), station);
    if (!query.exec()) {
        error_ = query.lastError().text().simplified();
        return items;
    }
    while (query.next()) {
        items.push_back({query.value(0).toLongLong(), query.value(1).toString(),
                         QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong(), QTimeZone::utc()),
                         query.value(3).toInt(), query.value(4).toString()});
    }
    return items;
}

bool SqlShareQueue::Settle(qint64 id, const char* state, const QString& answer, qint64 nextMs) {
    QSqlQuery query(db_);
    query.prepare(
        QStringLiteral("UPDATE frames SET share_state = :state, share_attempts = share_attempts + 1, "
                       "share_answer = :answer, share_next_ms = :next "
                       "WHERE id = :id AND share_state = 'waiting'"));
    query.bindValue(QStringLiteral(":state"), QString::fromLatin1(state));
    query.bindValue(QStringLiteral(":answer"),
                    answer.isNull() ? QVariant(QMetaType::fromType<QString>()) : answer);
    query.bindValue(QStringLiteral(":next"), nextMs);
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        error_ = query.lastError().text().simplified();
        return false;
    }
    if (query.numRowsAffected() != 1) {
        error_ = QStringLiteral("frame %1 does not wait to be shared").arg(id);
        return false;
    }
    return true;
}

bool SqlShareQueue::Taken(qint64 id) { return Settle(id, "taken", QString(), 0); }

bool SqlShareQueue::Refused(qint64 id, const QString& answer) {
    return Settle(id, "refused", answer.isNull() ? QStringLiteral("") : answer, 0);
}

bool SqlShareQueue::Retry(qint64 id, const QDateTime& next, const QString& why) {
    return Settle(id, "waiting", why.isNull() ? QStringLiteral("") : why, next.toMSecsSinceEpoch());
}

ShareQueue::Counts SqlShareQueue::Count() {
    Counts counts;
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT share_state, COUNT(*) FROM frames WHERE share_state IS NOT NULL "
                                   "GROUP BY share_state"))) {
        error_ = query.lastError().text().simplified();
        return counts;
    }
    while (query.next()) {
        const QString state = query.value(0).toString();
        const qint64 n = query.value(1).toLongLong();
        if (state == u"waiting") counts.waiting = n;
        else if (state == u"taken") counts.taken = n;
        else if (state == u"refused") counts.refused = n;
    }
    return counts;
}
