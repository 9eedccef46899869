#pragma once

#include "frame/FrameRecord.h"

#include <QDateTime>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Writes frames as JSON Lines (--json): one object per frame line, in UTF-8,
// each on its own line ending in "\n". The members are the CSV's columns under
// the CSV's names, in the same order, walked from the same tables (the channel
// and status tables, and CsvWriter's names for the columns they do not hold):
// "time_utc" (an ISO 8601 text, or null where the log gives no time), "line",
// "frame", the eleven channels, the eleven status texts and "frame_text".
// Numbers are JSON numbers, the same shortest texts as in the CSV; texts are
// JSON strings. A frame read from the station archive has "station" and
// "source" after "time_utc", and a reading merged from copies "copies" and
// "disputed_fields" after "line", as in the CSV; where asked,
// "doubtful_fields" comes right after "line" (a string, "3 7" or "").
class JsonWriter {
public:
    // Room AppendObject needs at `out`.
    static constexpr std::size_t kMaxObject = 4096;

    // Writes the object of `frameLine`, a normalised frame line (30
    // characters, "ZORV" first), at `out` and returns its end. `line` is the
    // 1-based line of the log where the frame starts; `time` its line's time,
    // invalid where unknown. With `doubtful`, the DoubtfulFields mask of the
    // frame, "doubtful_fields" follows "line".
    static char* AppendObject(char* out, std::uint64_t frameNumber, QStringView frameLine, qint64 line,
                              const QDateTime& time, std::optional<unsigned> doubtful = std::nullopt);
    // Appends the object of `frame`, read from the station archive, to `out`:
    // "time_utc", "station", "source", "line", with `doubtful` the
    // "doubtful_fields" of its confidence, with `merged` "copies" and
    // "disputed_fields", then "frame" and the rest as AppendObject writes them.
    static void AppendArchiveObject(std::string& out, const FrameRecord& frame, bool merged,
                                    bool doubtful = false);
};
