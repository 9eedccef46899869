#include "pipeline/FrameRoad.h"

#include "reading/ScanAhead.h"

#include <utility>

namespace {

// Passes frame N on alone, and stops the reading after it.
class OneFrame : public FrameSink {
public:
    OneFrame(FrameSink& frames, std::uint64_t number, FrameReader& reader)
        : frames_(frames), number_(number), reader_(reader) {}

    void Frame(const FrameRecord& frame) override {
        if (static_cast<std::uint64_t>(frame.origin.number) != number_) return;
        frames_.Frame(frame);
        reader_.Stop();
    }
    void Missed(const NearMiss& nearMiss) override { frames_.Missed(nearMiss); }

private:
    FrameSink& frames_;
    std::uint64_t number_;
    FrameReader& reader_;
};

// Puts the road's source and station on every record.
class Stamped : public FrameSink {
public:
    Stamped(FrameSink& frames, const QString& source, const QString& station)
        : frames_(frames), source_(source), station_(station) {}

    void Frame(const FrameRecord& frame) override {
        frames_.Frame({frame.text, frame.origin, frame.confidence, source_, station_});
    }
    void Missed(const NearMiss& nearMiss) override { frames_.Missed(nearMiss); }
    void Restarted(Restart why) override { frames_.Restarted(why); }
    void Piece() override { frames_.Piece(); }

private:
    FrameSink& frames_;
    const QString& source_;
    const QString& station_;
};

}  // namespace

void FrameRoad::Stamp(const QString& source, const QString& station) {
    source_ = source;
    station_ = station;
}

FrameRoad::FrameRoad(const RoadOptions& options)
    : rule_(options.anywhere ? FrameRule::Anywhere : FrameRule::Plain), only_(options.frame.value_or(0)),
      none_(options.frameBeyondRange) {}

void FrameRoad::Stop() {
    if (reader_) reader_->Stop();
}

bool FrameRoad::Read(QIODevice& in, FrameSink& to) {
    // Unstamped, the frames go straight to the sink: the fast paths pay
    // nothing for it.
    Stamped stamped(to, source_, station_);
    FrameSink& frames = source_.isEmpty() && station_.isEmpty() ? to : stamped;
    if (rule_ == FrameRule::Plain && readAhead_ && !countLines_ && only_ == 0 && !none_) {
        ScanAhead ahead;
        const bool read = ahead.Scan(in, frames);
        error_ = ahead.ErrorString();
        return read;
    }
    reader_.emplace(rule_);
    reader_->CountLines(countLines_);
    // No frame at all: the log is still read, for its near misses and errors.
    OneFrame one(frames, none_ ? 0 : only_, *reader_);
    const bool read = reader_->Read(in, only_ || none_ ? static_cast<FrameSink&>(one) : frames);
    error_ = reader_->ErrorString();
    reader_.reset();
    return read;
}

std::unique_ptr<LogSink> FrameRoad::Follower(FrameSink& frames, std::function<void(const QString&)> gone) {
    if (source_.isEmpty() && station_.isEmpty()) return FrameReader::Follower(rule_, frames, std::move(gone));
    // The stamping sink lives as long as the road; one follow at a time.
    stamp_ = std::make_unique<Stamped>(frames, source_, station_);
    return FrameReader::Follower(rule_, *stamp_, std::move(gone));
}
