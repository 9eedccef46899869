#pragma once

#include <QDateTime>
#include <cstddef>
#include <cstdio>

// A time in UTC as the program writes it everywhere, ISO 8601:
// "2026-12-12T22:41:07Z", with milliseconds (".250") where the time has a
// fraction of a second, or always, as an audio log's lines have them. Writes
// at most kMaxUtcTimeText bytes at `out` and returns how many; nothing for an
// invalid (unknown) time.
inline constexpr std::size_t kMaxUtcTimeText = 32;

enum class UtcMilliseconds { WhereAny, Always };

inline std::size_t UtcTimeText(const QDateTime& time, char* out,
                               UtcMilliseconds milliseconds = UtcMilliseconds::WhereAny) {
    if (!time.isValid()) return 0;
    const QDateTime utc = time.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    const int n = t.msec() != 0 || milliseconds == UtcMilliseconds::Always
                      ? std::snprintf(out, kMaxUtcTimeText, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", d.year(),
                                      d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec())
                      : std::snprintf(out, kMaxUtcTimeText, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(),
                                      d.month(), d.day(), t.hour(), t.minute(), t.second());
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}
