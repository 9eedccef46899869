#pragma once

#include "archive/ShareQueue.h"

#include <QSqlDatabase>

// The queue of frames to share, kept in the columns share_state ('waiting',
// 'taken', 'refused'; NULL for a frame not to share), share_attempts,
// share_next_ms and share_answer of the archive's frames table, on the
// archive's own connection.
class SqlShareQueue : public ShareQueue {
public:
    explicit SqlShareQueue(const QSqlDatabase& db) : db_(db) {}

    std::vector<Item> Due(const QDateTime& now, int most, const QString& station) override;
    bool Taken(qint64 id) override;
    bool Refused(qint64 id, const QString& answer) override;
    bool Retry(qint64 id, const QDateTime& next, const QString& why) override;
    Counts Count() override;
    QString ErrorString() const override { return error_; }

private:
    // Moves the waiting frame `id` on: to `state`, one attempt more, `answer`
    // kept, next try at `nextMs`. False when it fails or no such frame waits.
    bool Settle(qint64 id, const char* state, const QString& answer, qint64 nextMs);

    QSqlDatabase db_;
    QString error_;
};
