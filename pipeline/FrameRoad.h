#pragma once

#include "frame/FrameSink.h"
#include "pipeline/RoadOptions.h"
#include "reading/FrameReader.h"
#include "reading/LogSink.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The road every frame of a log takes, in both programs: read by the rule the
// options choose (FrameReader), numbered from 1, cut to the one frame the
// options name, and handed to one sink, whatever the sink makes of it (rows,
// objects, report blocks, a workbook, the frame store). Frame N is handed
// over alone and nothing after it is read, so a run ends there even on a pipe
// that stays open; an N beyond 64 bits hands over none.
class FrameRoad {
public:
    explicit FrameRoad(const RoadOptions& options);

    FrameRule Rule() const { return rule_; }
    // Before Read: the plain rule counts lines for the origins (the anywhere
    // rule always does). Off, it skips that work.
    void CountLines(bool on) { countLines_ = on; }
    // Before Read or Follower: every frame carries this source and station
    // (a log's path, "paste", "listen"; the station's callsign).
    void Stamp(const QString& source, const QString& station);
    // Before Read: a log read to its end by the plain rule may be scanned on
    // a second thread (ScanAhead). It takes effect only when every frame is
    // wanted and lines are not counted; Stop cannot end such a reading.
    void ReadAhead(bool on) { readAhead_ = on; }

    // Reads `in` to its end, to frame N, or until Stop. Returns false when
    // reading fails; ErrorString() then gives the reason.
    bool Read(QIODevice& in, FrameSink& frames);
    // Called from the sink: nothing more is read or handed over.
    void Stop();
    QString ErrorString() const { return error_; }

    // The reader of a log that LogFollower follows, by the same rule; `gone`
    // (may be empty) hears why the follow ended.
    std::unique_ptr<LogSink> Follower(FrameSink& frames, std::function<void(const QString&)> gone);

private:
    FrameRule rule_;
    std::uint64_t only_ = 0;  // the one frame wanted; 0: every frame
    bool none_ = false;       // a frame beyond 64 bits: no frame at all
    bool countLines_ = false;
    bool readAhead_ = false;
    std::optional<FrameReader> reader_;  // the reading in progress, for Stop
    std::unique_ptr<FrameSink> stamp_;   // puts source and station on each frame
    QString source_;
    QString station_;
    QString error_;
};
