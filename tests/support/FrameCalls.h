#pragma once

#include "frame/FrameSink.h"

#include <QStringView>
#include <functional>
#include <type_traits>

// A FrameSink that calls functions, for tests: each frame to `frame` (a
// function of the frame line alone, or of the line and its origin), each
// near miss to `missed`, restarts and pieces to `restarted` and `piece`.
// Unset functions are skipped.
class FrameCalls : public FrameSink {
public:
    using OnFrame = std::function<void(QStringView frameLine, const FrameOrigin& origin)>;

    FrameCalls() = default;
    template <typename F>
    explicit FrameCalls(F onFrame, std::function<void(const NearMiss&)> onMissed = {})
        : frame(Adapt(std::move(onFrame))), missed(std::move(onMissed)) {}

    void Frame(const FrameRecord& record) override {
        if (frame) frame(record.text, record.origin);
    }
    void Missed(const NearMiss& nearMiss) override {
        if (missed) missed(nearMiss);
    }
    void Restarted(Restart why) override {
        if (restarted) restarted(why);
    }
    void Piece() override {
        if (piece) piece();
    }

    // For a call that takes the sink at once: Scan(in, FrameCalls(f).AsSink()).
    FrameCalls& AsSink() { return *this; }

    OnFrame frame;
    std::function<void(const NearMiss&)> missed;
    std::function<void(Restart)> restarted;
    std::function<void()> piece;

private:
    template <typename F>
    static OnFrame Adapt(F f) {
        if constexpr (std::is_invocable_v<F&, QStringView, const FrameOrigin&>) return OnFrame(std::move(f));
        else return [f = std::move(f)](QStringView line, const FrameOrigin&) mutable { f(line); };
    }
};
