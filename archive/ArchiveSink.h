#pragma once

#include "frame/FrameSink.h"

#include <QString>

class Archive;

// Stores every frame handed over in an archive (queued for sharing while
// `share` says so), then hands it on to `next` (may be null), so that a run
// prints, shows or writes what it did before and keeps each frame besides.
// After the first failure nothing more is stored: ErrorString() says why.
class ArchiveSink : public FrameSink {
public:
    ArchiveSink(Archive* archive, bool share, FrameSink* next = nullptr)
        : archive_(archive), share_(share), next_(next) {}

    // The archive to store into, or null to store nothing; a new one ends
    // the silence after a failure.
    void SetArchive(Archive* archive);
    bool Storing() const { return archive_ != nullptr; }
    // Whether the frames stored from now on are queued for the network.
    void SetShare(bool share) { share_ = share; }
    bool Sharing() const { return share_; }
    // The frames stored from now on carry this source and station instead of
    // their own (where a reader hands frames over unstamped).
    void Stamp(const QString& source, const QString& station);

    void Frame(const FrameRecord& frame) override;
    void Missed(const NearMiss& nearMiss) override {
        if (next_) next_->Missed(nearMiss);
    }
    void Restarted(Restart why) override {
        if (next_) next_->Restarted(why);
    }
    void Piece() override {
        if (next_) next_->Piece();
    }

    // "" while every frame was stored, else why the first one was not.
    const QString& ErrorString() const { return error_; }

protected:
    const Archive* Target() const { return archive_; }
    // The source stamped on the frames; empty when they keep their own.
    const QString& StampedSource() const { return source_; }

private:
    Archive* archive_;
    bool share_;
    FrameSink* next_;
    bool stamped_ = false;
    QString source_;
    QString station_;
    QString error_;
};
