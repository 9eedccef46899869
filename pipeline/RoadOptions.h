#pragma once

#include <cstdint>
#include <optional>

// What the road does with the frames of a log whatever becomes of them: the
// reading rule, and the one frame to keep. Both programs set it, the batch
// decoder from its command line.
struct RoadOptions {
    // Frames anywhere in the log (FrameFinder) instead of one per line.
    bool anywhere = false;
    // Only this 1-based frame. Numbers beyond 64 bits select no frame at all.
    std::optional<std::uint64_t> frame;
    bool frameBeyondRange = false;
};
