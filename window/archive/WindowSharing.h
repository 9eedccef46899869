#pragma once

#include "share/StationSettings.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class Forwarder;
class ShareQueue;

// The window's sending of shared frames (Tools > Share frames): while on, a
// Forwarder hands the frames waiting in the archive's queue to the telemetry
// network, in a round at once and then a round every minute, and a round
// right after one that ended cleanly while frames are due within seconds.
// A round that failed (no server, say) leaves the next try to the minute, so
// an unreachable server gets one request a minute, not one per frame.
class WindowSharing : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kEvery{60'000};
    static constexpr std::chrono::milliseconds kSoon{5'000};

    // The station's settings come from the file at `stationPath` each time
    // sharing starts.
    explicit WindowSharing(const QString& stationPath = StationSettings::DefaultPath(),
                           QObject* parent = nullptr);
    ~WindowSharing() override;

    // With a queue: sharing starts over it, and "" is returned, or why it
    // cannot (the station file cannot be read, or does not allow sharing).
    // Null: sharing stops, a request still out dropped and its frame left
    // waiting.
    QString Share(ShareQueue* queue);

    // The forwarder at work while sharing is on; null otherwise.
    Forwarder* Sending() const { return forwarder_; }
    void SetEvery(std::chrono::milliseconds every) { rounds_.setInterval(every); }

private:
    void RoundEnded();

    QString stationPath_;
    QString callsign_;  // the station sharing: only its frames are sent
    ShareQueue* queue_ = nullptr;
    Forwarder* forwarder_ = nullptr;
    QTimer rounds_;
};
