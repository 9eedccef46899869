#pragma once

#include "archive/ArchiveSink.h"

#include <QSet>
#include <QString>
#include <functional>

// Where the window's frames go to be kept (Tools > Keep frames in the
// archive): the archive's sink, storing each frame handed over with the
// source and station of the load at work (Stamp), queued for the telemetry
// network while sharing is on (SetShare). Without an archive it stores
// nothing. After the first failure it stores nothing more, and tells
// `failed` why, once, from inside the call that failed; it then no longer
// touches that archive, so `failed` may take it away.
class KeepSink : public ArchiveSink {
public:
    explicit KeepSink(std::function<void(const QString& reason)> failed)
        : ArchiveSink(nullptr, false), failed_(std::move(failed)) {}

    bool Keeping() const { return Storing(); }
    // The station the frames stored from now on carry; the source stays.
    void SetStation(const QString& station) { Stamp(StampedSource(), station); }

    void Frame(const FrameRecord& frame) override;

private:
    std::function<void(const QString&)> failed_;
    // The paste box hands all its frames over again on every keystroke: the
    // frames of it already kept in `pastedFor_` are not stored again (the
    // archive would find them copies, but one transaction each, on the
    // keystroke's time).
    QSet<QString> pasted_;
    const Archive* pastedFor_ = nullptr;
};
