#pragma once

#include "frame/FrameSink.h"
#include "reading/FrameFinder.h"
#include "reading/LogScanner.h"
#include "reading/LogSink.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <variant>

// The reading rules, each a reader of its own:
// - Plain: one frame per line (LogScanner), numbered; the line only where
//   CountLines asks for it; no times.
// - Anywhere: behind time stamps, mid-line and across line breaks
//   (FrameFinder), with number, line, time and near misses.
// This file is the one place that turns a rule into its reader: a new rule
// is a new reader and one more case here.
enum class FrameRule { Plain, Anywhere };

class FrameReader {
public:
    explicit FrameReader(FrameRule rule);

    // Before Read: the plain rule counts lines for the origins (the anywhere
    // rule always does). Off, it skips that work.
    void CountLines(bool on);
    // Reads `in` to its end, or until Stop, handing every frame to `frames`.
    // Returns false when reading fails; ErrorString() then gives the reason.
    bool Read(QIODevice& in, FrameSink& frames);
    // Called from the sink: nothing more is read or handed over.
    void Stop();
    QString ErrorString() const;

    // The reader of a log that LogFollower follows, by the same rule: the
    // frames go to `frames`, and `gone` (may be empty) hears why the follow
    // ended.
    static std::unique_ptr<LogSink> Follower(FrameRule rule, FrameSink& frames,
                                             std::function<void(const QString&)> gone);

private:
    std::variant<LogScanner, FrameFinder> reader_;
};
