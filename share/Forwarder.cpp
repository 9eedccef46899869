/*
 * Sends the due frames of a ShareQueue to the station's server, one POST at a time, driven by Qt's
 * event loop. Start queues SendNext. SendNext fills due_ with up to kBatch due frames not yet in
 * done_ and posts the first; Answered records the result in the queue and either calls SendNext
 * again or ends the round. End clears due_, takes the queue's counts and emits Finished. Drop and
 * Stop cut a request short without an answer being recorded.
 */
#include "share/Forwarder.h"

#include "share/SidsRequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>
#include <QUrl>
#include <limits>

namespace {

// Frames taken from the queue at a time.
constexpr int kBatch = 20;
// A dry run prints every frame due.
constexpr int kDryRunMost = std::numeric_limits<int>::max();
// The longest server text kept of an answer.
constexpr qsizetype kAnswerLength = 300;

// A server's text as one short line.
QString Shortened(const QByteArray& text) {
    QString line = QString::fromUtf8(text).simplified();
    // Keeps 299 characters and adds an ellipsis, so an over-long answer stays at exactly
    // kAnswerLength.
    if (line.size() > kAnswerLength) line = line.left(kAnswerLength - 1) + QChar(0x2026);
    return line;
}

}  // namespace

Forwarder::Forwarder(ShareQueue& queue, const StationSettings& station, QObject* parent)
    : QObject(parent), queue_(queue), station_(station),
      clock_([] { return QDateTime::currentDateTimeUtc(); }), network_(new QNetworkAccessManager(this)) {}

Forwarder::~Forwarder() { Drop(); }

void Forwarder::Drop() {
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Disconnecting first keeps the abort from reaching Answered, so the queue is never told of
    // this request.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

QDateTime Forwarder::NextTry(const QDateTime& now, int attempts) {
    std::chrono::seconds wait = kFirstWait;
    // The loop stops once the cap is reached, so a large attempt count cannot overflow. Attempts 0
    // gives 60 s, 1 gives 120 s, and 6 would give 3840 s, which is capped at 3600.
    for (int i = 0; i < attempts && wait < kLongestWait; ++i) wait *= 2;
    return now.addSecs(std::min(wait, kLongestWait).count());
}

void Forwarder::Start() {
    if (running_) return;
    running_ = true;
    // The answers carry over between rounds; every other field of the report starts again.
    const QStringList answers = report_.answers;
    report_ = Report();
    report_.answers = answers;
    due_.clear();
    // Finished always comes after Start has returned.
    QMetaObject::invokeMethod(this, &Forwarder::SendNext, Qt::QueuedConnection);
}

void Forwarder::Stop() {
    if (!running_) return;
    Drop();
    report_.stopped = true;
    End();
}

Forwarder::Report Forwarder::Run() {
    QEventLoop loop;
    // Connected before Start. Finished comes only through the queued SendNext, so exec is already
    // running when it is emitted.
    connect(this, &Forwarder::Finished, &loop, &QEventLoop::quit);
    Start();
    loop.exec();
    return report_;
}

void Forwarder::SendNext() {
    // Stop may run between Start and the queued call; running_ is then false.
    if (!running_) return;  // stopped before this call came
    if (dryRun_) {
        // Due is asked once with no real limit, and nothing is sent or marked in the queue.
        for (const ShareQueue::Item& item : queue_.Due(clock_(), kDryRunMost, station_.callsign)) {
            *dryRun_ << "POST " << station_.server << ' '
                     << SidsRequest::Body(station_, item.frameText, item.timeUtc) << '\n';
            ++report_.printed;
        }
        dryRun_->flush();
        End();
        return;
    }
    if (due_.empty()) {
        for (const ShareQueue::Item& item : queue_.Due(clock_(), kBatch, station_.callsign))
            if (!done_.contains(item.id)) due_.push_back(item);
    }
    if (due_.empty()) {
        End();
        return;
    }
    sending_ = due_.front();
    due_.pop_front();
    QNetworkRequest request{QUrl(station_.server)};
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("zorv1"));
    // A redirected POST would arrive as a GET without its frame: a redirect
    // is an answer like any other that is not 201 or 400.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // With this timeout, a silent server gives an error reply without any status, which Answered
    // reports as having no answer in time.
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    reply_ = network_->post(request, SidsRequest::Body(station_, sending_.frameText, sending_.timeUtc));
    connect(reply_, &QNetworkReply::finished, this, &Forwarder::Answered);
}

void Forwarder::Answered() {
    // Cleared before anything else, so Drop and the destructor leave this finished reply alone.
    // deleteLater waits for the event loop, so the reply can still be read below.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const qint64 id = sending_.id;
    bool noted = false;
    bool failed = false;
    // No HTTP status means no answer arrived at all: a connection error, an abort, or the timeout.
    if (status.isValid()) {
        const int code = status.toInt();
        const QString head = QStringLiteral("%1 %2")
                                 .arg(code)
                                 .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                                 .trimmed();
        const QString text = Shortened(reply->readAll());
        const QString answer = text.isEmpty() ? head : head + QStringLiteral(": ") + text;
        Note(answer);
        if (code == 201) {
            done_.insert(id);
            ++report_.taken;
            noted = queue_.Taken(id);
        } else if (code == 400) {
            done_.insert(id);
            ++report_.refused;
            // The refusal keeps the server's text, or the status line when the body is empty.
            noted = queue_.Refused(id, text.isEmpty() ? head : text);
        } else {
            failed = true;
            noted = queue_.Retry(id, NextTry(clock_(), sending_.attempts), answer);
        }
    } else {
        const bool late = reply->error() == QNetworkReply::OperationCanceledError ||
                          reply->error() == QNetworkReply::TimeoutError;
        const QString why = late
                                ? QStringLiteral("no answer within %1 s").arg(double(timeout_.count()) / 1000)
                                : reply->errorString();
        Note(why);
        failed = true;
        noted = queue_.Retry(id, NextTry(clock_(), sending_.attempts), why);
    }
    if (failed) ++report_.retried;
    // A queue that could not be written also ends the round, even after a 201 or 400.
    if (!noted) report_.error = queue_.ErrorString();
    // One failure ends the round: the next frames would most likely fail the
    // same way.
    if (failed || !noted) End();
    else SendNext();
}

void Forwarder::Note(const QString& answer) {
    report_.answers.append(answer);
    while (report_.answers.size() > kAnswersKept) report_.answers.removeFirst();
}

void Forwarder::End() {
    // Leftover frames are dropped; the next round asks the queue again for what is due.
    due_.clear();
    report_.counts = queue_.Count();
    running_ = false;
    emit Finished();
}
