#pragma once

#include "frame/FrameSink.h"

#include <QString>
#include <functional>

class Archive;

// Where the window's frames go to be kept (Tools > Keep frames in the
// archive): each frame handed over is stored in the archive with the source
// and station of the load at work, queued for the telemetry network while
// sharing is on. Without an archive it stores nothing. After the first
// failure it stores nothing more, and tells `failed` why, once, from inside
// the call that failed; it then no longer touches that archive, so `failed`
// may take it away.
class KeepSink : public FrameSink {
public:
    explicit KeepSink(std::function<void(const QString& reason)> failed) : failed_(std::move(failed)) {}

    // The archive to store into, or null to keep nothing; a new one ends the
    // silence after a failure.
    void SetArchive(Archive* archive);
    bool Keeping() const { return archive_ != nullptr; }
    // Whether the frames stored from now on are queued for the network.
    void SetShare(bool share) { share_ = share; }
    bool Sharing() const { return share_; }
    // Where the frames from now on come from (a log's or a recording's path,
    // "paste", "listen") and who decoded them (the station's callsign).
    void Stamp(const QString& source, const QString& station);

    void Frame(const FrameRecord& frame) override;

private:
    std::function<void(const QString&)> failed_;
    Archive* archive_ = nullptr;
    bool share_ = false;
    QString source_;
    QString station_;
};
