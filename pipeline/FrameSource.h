#pragma once

#include "frame/FrameOrigin.h"
#include "reading/FrameFinder.h"
#include "reading/LogScanner.h"

#include <QIODevice>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>

struct RoadOptions;

// The frames of a log as every output of the batch decoder takes them (CSV,
// JSON, report, workbook): read by the rule the options choose, one frame per
// line (LogScanner) or anywhere with --anywhere (FrameFinder), numbered from
// 1, and cut to --frame N where it is given. Frame N is then handed over
// alone and nothing after it is read, so the run ends there even on a pipe
// that stays open; an N beyond 64 bits hands over none.
class FrameSource {
public:
    // Each frame: its number, the normalised frame line (valid during the
    // call only) and its origin. Under the default rule the origin has the
    // number, the line only where CountLines asked for it, and no time.
    using FrameHandler =
        std::function<void(std::uint64_t number, QStringView frameLine, const FrameOrigin& origin)>;
    struct Handlers {
        FrameHandler onFrame;
        // --anywhere only, as they are found.
        FrameFinder::NearMissHandler onNearMiss;
    };

    explicit FrameSource(const RoadOptions& options);

    // Before Read: the default rule counts lines for the origins (the
    // anywhere rule always does). Off, it skips that work.
    void CountLines(bool on) { countLines_ = on; }
    // Before Read: a log read to its end under the default rule may be
    // scanned on a second thread (ScanAhead). It takes effect only without
    // --frame and without CountLines; Stop cannot end such a reading.
    void ReadAhead(bool on) { readAhead_ = on; }

    // Reads `in` to its end, to frame N, or until Stop. Returns false when
    // reading fails; ErrorString() then gives the reason.
    bool Read(QIODevice& in, const Handlers& handlers);
    // Called from a handler: nothing more is read or handed over.
    void Stop();
    QString ErrorString() const { return error_; }

private:
    bool anywhere_;
    std::uint64_t only_ = 0;  // --frame N; 0: every frame
    bool none_ = false;       // --frame beyond 64 bits: no frame at all
    bool countLines_ = false;
    bool readAhead_ = false;
    LogScanner* scanner_ = nullptr;  // the reading in progress, for Stop
    FrameFinder* finder_ = nullptr;
    QString error_;
};
