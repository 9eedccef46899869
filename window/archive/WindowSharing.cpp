/*
 * Runs a Forwarder over the share queue while sharing is on. Share first tears down any forwarder,
 * then starts a new one from freshly loaded station settings. The timer starts a round every
 * kEvery, and a clean round with frames due soon schedules one more after kSoon.
 */
#include "window/archive/WindowSharing.h"

#include "share/Forwarder.h"

WindowSharing::WindowSharing(const QString& stationPath, QObject* parent)
    : QObject(parent), stationPath_(stationPath) {
    rounds_.setInterval(kEvery);
    connect(&rounds_, &QTimer::timeout, this, [this] {
        if (forwarder_) forwarder_->Start();
    });
}

WindowSharing::~WindowSharing() { Share(nullptr); }

QString WindowSharing::Share(ShareQueue* queue) {
    rounds_.stop();
    if (forwarder_) {
        // Disconnected first, so a Finished emitted while it stops never reaches RoundEnded with a
        // forwarder about to be deleted.
        forwarder_->disconnect(this);
        forwarder_->Stop();
        delete forwarder_;
        forwarder_ = nullptr;
        queue_ = nullptr;
    }
    // Null only stops. With a queue, a station file that fails to load or refuses sharing leaves
    // sharing off and returns its reason.
    if (!queue) return {};
    StationSettings station;
    QString error;
    if (!StationSettings::Load(stationPath_, station, error)) return error;
    if (const QString refused = station.SharingRefused(); !refused.isEmpty()) return refused;
    queue_ = queue;
    callsign_ = station.callsign;
    forwarder_ = new Forwarder(*queue, station, this);
    connect(forwarder_, &Forwarder::Finished, this, &WindowSharing::RoundEnded);
    forwarder_->Start();
    rounds_.start();
    return {};
}

void WindowSharing::RoundEnded() {
    const Forwarder::Report& report = forwarder_->LastReport();
    if (report.stopped || report.retried > 0 || !report.error.isEmpty()) return;
    // Frames queued while the round ran, or whose next try comes within
    // seconds, need not wait for the next minute.
    const QDateTime soon = QDateTime::currentDateTimeUtc().addMSecs(kSoon.count());
    if (!queue_->Due(soon, 1, callsign_).empty()) QTimer::singleShot(kSoon, forwarder_, &Forwarder::Start);
}
