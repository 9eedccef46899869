#pragma once

#include "frame/FrameOrigin.h"
#include "frame/NearMiss.h"
#include "reading/LogSink.h"

#include <QString>
#include <QStringView>
#include <functional>

// What the window and the batch decoder do with the frames of a followed log,
// whichever rule finds them in its lines. Unset handlers are skipped.
struct FollowHandlers {
    // The log is read anew from its start; frames are numbered from 1 again.
    std::function<void(LogSink::Restart why)> restarted{};
    // One frame, normalised (30 characters, "ZORV" first), valid during the call.
    std::function<void(QStringView frameLine, const FrameOrigin& origin)> frame{};
    // Something that looked like a frame but was not one (the find-anywhere
    // rule only).
    std::function<void(const NearMiss& nearMiss)> nearMiss{};
    // The frames of one piece of lines are all out: time to show them.
    std::function<void()> piece{};
    // The follow has ended, and why.
    std::function<void(const QString& reason)> gone{};
};
