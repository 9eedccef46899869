#pragma once

#include "reading/LogFollower.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// The two ways a follower can learn of a change, each on its own, for the
// tests that run once with each: the file system's notification (no poll)
// and polling (no notification), as on a network share. A short grace time
// keeps the deletion tests quick.
struct WatchCase {
    const char* name;
    LogFollower::Watch watch;
    friend void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }
};

inline auto FollowWatches() {
    return testing::Values(WatchCase{"NotificationOnly", {true, 0, 300}},
                           WatchCase{"PollingOnly", {false, 100, 300}});
}

inline std::string WatchName(const testing::TestParamInfo<WatchCase>& info) { return info.param.name; }
