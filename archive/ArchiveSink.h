#pragma once

#include "frame/FrameSink.h"

#include <QString>

class Archive;

// Stores every frame handed over in an archive (queued for sharing where
// `share` says), then hands it on to `next` (may be null), so that a run
// prints, shows or writes what it did before and keeps each frame besides.
// After the first failure nothing more is stored: ErrorString() says why.
class ArchiveSink : public FrameSink {
public:
    ArchiveSink(Archive& archive, bool share, FrameSink* next = nullptr)
        : archive_(archive), share_(share), next_(next) {}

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

private:
    Archive& archive_;
    bool share_;
    FrameSink* next_;
    QString error_;
};
