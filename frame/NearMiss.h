#pragma once

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdio>

// A "ZORV" in a log that did not give a frame in the find-anywhere mode
// (FrameFinder): the line where it starts and what is wrong with it.
struct NearMiss {
    enum class Kind {
        Short,  // fewer than 26 characters after the marker before the next one or the end
        Field,  // a copy that keeps the blanks has a field of the wrong width
    };

    Kind kind = Kind::Short;
    qint64 line = 0;  // 1-based line of the log where the marker starts
    int count = 0;    // Short: characters after the marker; Field: characters of the field
    int field = 0;    // Field: 1..11, counted after the marker

    // Room Write needs.
    static constexpr std::size_t kMaxText = 96;

    // "line 14: 23 characters after ZORV", "line 20: field 6 has 3 digits":
    // writes the text (ASCII) and a terminating zero at `out`, returns its length.
    std::size_t Write(char* out) const {
        const long long at = line;
        const int n = kind == Kind::Short
                          ? std::snprintf(out, kMaxText, "line %lld: %d character%s after ZORV", at, count,
                                          count == 1 ? "" : "s")
                          : std::snprintf(out, kMaxText, "line %lld: field %d has %d digit%s", at, field,
                                          count, count == 1 ? "" : "s");
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    QString Text() const {
        char text[kMaxText];
        const std::size_t size = Write(text);
        return QString::fromLatin1(text, static_cast<qsizetype>(size));
    }

    bool operator==(const NearMiss&) const = default;
};
