#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// The frames waiting to go to the telemetry network, as the archive keeps
// them across runs: each is sent until the network has taken or refused it,
// and never again after that.
class ShareQueue {
public:
    struct Item {
        qint64 id = 0;
        QString frameText;  // normalised frame line, 30 characters
        QDateTime timeUtc;  // reception time, always known for a queued frame
        int attempts = 0;   // sends tried so far
        QString station;    // the station that stored it (its callsign)
    };
    struct Counts {
        qint64 waiting = 0;
        qint64 taken = 0;
        qint64 refused = 0;
    };

    virtual ~ShareQueue() = default;

    // Up to `most` waiting frames of `station` whose next try is due at
    // `now`, oldest first. A station shares only what it heard itself, also
    // from an archive that many stations write to.
    virtual std::vector<Item> Due(const QDateTime& now, int most, const QString& station) = 0;
    // The network took it (201): it is never sent again.
    virtual bool Taken(qint64 id) = 0;
    // The network refused it (400): it is never sent again; `answer` is kept
    // to show.
    virtual bool Refused(qint64 id, const QString& answer) = 0;
    // It could not be sent: tried again at `next` (back-off), `attempts`
    // counted, `why` kept to show.
    virtual bool Retry(qint64 id, const QDateTime& next, const QString& why) = 0;
    virtual Counts Count() = 0;
    virtual QString ErrorString() const = 0;
};
