#pragma once

#include "archive/ShareQueue.h"
#include "share/StationSettings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTextStream;

// Hands the frames waiting in a ShareQueue to the telemetry network, one
// request at a time: 201 means the network took the frame and 400 that it
// refused it (its answer kept); both are final, and such a frame is never
// sent again. Anything else (another status, no connection, no answer in
// time) leaves the frame waiting with a back-off of 1 minute, doubling with
// each try up to 1 hour, and ends the round: while the server cannot be
// reached, one request per round goes out, not one per frame.
//
// A round sends the frames due now, oldest first, and ends when none is due
// (Finished). The batch decoder runs one round and waits for it (Run); the
// window can start one whenever it likes (Start).
class Forwarder : public QObject {
    Q_OBJECT
public:
    // What a round did and how the queue stands after it.
    struct Report {
        qint64 taken = 0;           // this round
        qint64 refused = 0;         // this round
        qint64 retried = 0;         // this round: sends that failed, left to wait
        qint64 printed = 0;         // dry run: requests printed
        ShareQueue::Counts counts;  // the whole queue after the round
        // The newest answers, last last: "201 Created", "400 Bad Request:
        // <the server's text>", "no answer within 30 s", "Connection refused".
        QStringList answers;
        // The queue could not be read or written; the round stopped there.
        QString error;
        // Stop ended the round.
        bool stopped = false;
    };

    // The wait for an answer before a send counts as failed.
    static constexpr std::chrono::milliseconds kDefaultTimeout{30'000};
    // The back-off: first wait, and the longest.
    static constexpr std::chrono::seconds kFirstWait{60};
    static constexpr std::chrono::seconds kLongestWait{3600};
    // Answers kept for the report.
    static constexpr int kAnswersKept = 10;

    // `station` must allow sharing (StationSettings::SharingRefused empty);
    // its server is where the frames go.
    Forwarder(ShareQueue& queue, const StationSettings& station, QObject* parent = nullptr);
    ~Forwarder() override;

    void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    // The clock that says which frames are due and when a failed one is
    // tried again (UTC); the system clock unless set.
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // Dry run: each due request is written to `out` as
    //   POST <url> <body>
    // and nothing is sent; the queue stays as it is. Null: send.
    void SetDryRun(QTextStream* out) { dryRun_ = out; }

    // When the next try of a frame sent `attempts` times before is due,
    // counting from `now`.
    static QDateTime NextTry(const QDateTime& now, int attempts);

    // Starts a round unless one is running; Finished follows when it ends.
    void Start();
    bool Running() const { return running_; }
    // Ends the round now: a request still out is dropped, its frame left
    // waiting as it was, as if the program had ended there.
    void Stop();
    // A round from start to end, waiting for it in a local event loop.
    Report Run();
    // The report of the round that ended last (or is running).
    const Report& LastReport() const { return report_; }

signals:
    void Finished();

private:
    void SendNext();
    // Drops the request still out, if any, without a word to the queue.
    void Drop();
    void Answered();
    void Note(const QString& answer);
    void End();

    ShareQueue& queue_;
    StationSettings station_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::function<QDateTime()> clock_;
    QTextStream* dryRun_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    ShareQueue::Item sending_;
    std::deque<ShareQueue::Item> due_;
    // The frames this forwarder has had a final answer for: a queue that
    // failed to note one never gets it sent again from here.
    QSet<qint64> done_;
    bool running_ = false;
    Report report_;
};
