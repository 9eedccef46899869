#pragma once

#include <QDateTime>
#include <QStringView>
#include <cstddef>
#include <cstdint>

// Writes frames as JSON Lines (--json): one object per frame line, in UTF-8,
// each on its own line ending in "\n". The members are the CSV's columns under
// the CSV's names, in the same order, walked from the same tables (the channel
// and status tables, and CsvWriter's names for the columns they do not hold):
// "time_utc" (an ISO 8601 text, or null where the log gives no time), "line",
// "frame", the eleven channels, the eleven status texts and "frame_text".
// Numbers are JSON numbers, the same shortest texts as in the CSV; texts are
// JSON strings.
class JsonWriter {
public:
    // Room AppendObject needs at `out`.
    static constexpr std::size_t kMaxObject = 4096;

    // Writes the object of `frameLine`, a normalised frame line (30
    // characters, "ZORV" first), at `out` and returns its end. `line` is the
    // 1-based line of the log where the frame starts; `time` its line's time,
    // invalid where unknown.
    static char* AppendObject(char* out, std::uint64_t frameNumber, QStringView frameLine, qint64 line,
                              const QDateTime& time);
};
