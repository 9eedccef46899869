// Fuzz target: arbitrary bytes as a receiver log for the find-anywhere mode.
//
// 1. FrameFinder fed the whole log at once, a byte at a time and in uneven
//    pieces must hand over the same frames and near misses, and never crash.
// 2. What it hands over keeps its rules: 30 characters starting "ZORV", frame
//    numbers 1, 2, 3..., lines that never go back, counts and fields in range,
//    no more events held than kMaxPendingEvents.
// 3. The same log with each line made UTF-8 as the line rule reads it gives
//    the same (unless a line was so long that it was judged in parts).
// 4. LoadLog by the find-anywhere rule fills the store from the same frames.

#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "pipeline/LoadLog.h"
#include "platform/Windows1252.h"
#include "reading/FrameFinder.h"
#include "reading/Utf8Decoder.h"
#include "tests/support/FrameCalls.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "frame finder mismatch: %s\n", what);
    std::abort();
}

struct Event {
    bool frame = false;
    QString text;  // the frame, or the near miss's text
    FrameOrigin origin;
    bool operator==(const Event&) const = default;
};

struct Outcome {
    std::vector<Event> events;
    qint64 cuts = 0;
};

// The log fed in pieces of 1 + (k * step) % span bytes.
Outcome Find(const QByteArray& bytes, qsizetype step, qsizetype span) {
    static FrameFinder finder;  // reused: each Begin must start afresh
    Outcome outcome;
    FrameCalls handlers;
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) {
        outcome.events.push_back({true, frame.toString(), origin});
    };
    handlers.missed = [&](const NearMiss& nearMiss) {
        if (nearMiss.line < 1) Fail("near miss without a line");
        if (nearMiss.kind == NearMiss::Kind::Short && (nearMiss.count < 0 || nearMiss.count >= 26))
            Fail("short near miss with 26 characters or more");
        if (nearMiss.kind == NearMiss::Kind::Field &&
            (nearMiss.field < 1 || nearMiss.field > 11 || nearMiss.count < 1))
            Fail("field near miss out of range");
        FrameOrigin where;
        where.line = nearMiss.line;
        outcome.events.push_back({false, nearMiss.Text(), where});
    };
    finder.Begin(handlers);
    qsizetype at = 0;
    for (qsizetype k = 0; at < bytes.size(); ++k) {
        const qsizetype n = std::min(1 + (k * step) % span, bytes.size() - at);
        finder.Feed(bytes.constData() + at, n);
        at += n;
    }
    finder.Finish();
    if (finder.PeakPendingEvents() > FrameFinder::kMaxPendingEvents) Fail("more events held than allowed");
    outcome.cuts = finder.EncodingCuts();
    return outcome;
}

QByteArray LinesAsUtf8(const QByteArray& bytes) {
    // A byte order mark at the start stays, so that a second one, which is a
    // character of the first line, does not become the first.
    qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QByteArray out = bytes.left(start);
    const auto take = [&](qsizetype end) {
        const QByteArray line = bytes.mid(start, end - start);
        Utf8Decoder check;
        for (const char c : line) check.Feed(static_cast<unsigned char>(c));
        out += check.Valid() ? line : Windows1252::Decode(line).toUtf8();
    };
    for (qsizetype i = start; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        take(i);
        const qsizetype endMark = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        out += bytes.mid(i, endMark);
        i += endMark - 1;
        start = i + 1;
    }
    if (start < bytes.size()) take(bytes.size());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const Outcome whole = Find(bytes, 0, bytes.size() + 1);

    qint64 number = 0;
    qint64 lastLine = 1;
    const qint64 lines = 1 + bytes.count('\n') + bytes.count('\r');
    for (const Event& event : whole.events) {
        if (event.origin.line < lastLine || event.origin.line > lines) Fail("line out of order or range");
        lastLine = event.origin.line;
        if (!event.frame) continue;
        if (event.text.size() != FrameFormat::kLength || !event.text.startsWith(u"ZORV")) Fail("frame text");
        if (event.origin.number != ++number) Fail("frame numbers");
    }

    if (Find(bytes, 0, 1).events != whole.events) Fail("a byte at a time differs from whole");
    const qsizetype step = 1 + static_cast<qsizetype>(size % 7);
    const qsizetype span = 1 + static_cast<qsizetype>(size % 29);
    if (Find(bytes, step, span).events != whole.events) Fail("uneven pieces differ from whole");

    const Outcome utf8 = Find(LinesAsUtf8(bytes), step, span);
    if (whole.cuts == 0 && utf8.cuts == 0 && utf8.events != whole.events) Fail("lines made UTF-8 differ");

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Module1 store;
    const LoadResult result = LoadLog(store, buffer, QStringLiteral("fuzz.info"), FrameRule::Anywhere);
    if (!result.ok()) Fail("loader reported an error");
    const auto frames = static_cast<qint64>(
        std::count_if(whole.events.begin(), whole.events.end(), [](const Event& e) { return e.frame; }));
    if (store.BeaconCount != std::min<qint64>(frames, Module1::kCapacity)) Fail("loader count");
    if (result.passedOver != frames - store.BeaconCount) Fail("loader passed-over count");
    if (result.nearMissCount != static_cast<qint64>(whole.events.size()) - frames) Fail("loader near misses");
    if (!store.HasOrigins) Fail("loader origins");
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        if (store.Origin(slot).number != slot) Fail("slot origin");
    }
    return 0;
}
