// Fuzz target: arbitrary bytes as a receiver log.
//
// 1. The log reader (LogScanner, with its ASCII fast path and its marker
//    prefilter) must hand over exactly the frame lines that a plain reading of
//    the line rules finds, however the bytes arrive in chunks.
// 2. The loader must fill the store from them: 0..200 frames in slots
//    1..BeaconCount, each with its 41-character frame text, the rest counted.
// 3. The log read in parts side by side (LogParts) must give the same frames.

#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "pipeline/LoadLog.h"
#include "platform/Windows1252.h"
#include "reading/LogParts.h"
#include "reading/LogScanner.h"
#include "tests/support/FrameCalls.h"
#include "tests/support/TrickleDevice.h"

#include <QBuffer>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "log reader mismatch: %s\n", what);
    std::abort();
}

// Strict UTF-8, one code point at a time: no overlong forms, no surrogates,
// nothing above U+10FFFF. Returns false for anything else.
bool DecodeUtf8(const unsigned char* p, std::size_t n, QString& out) {
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        char32_t cp = 0;
        std::size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            cp = c & 0x1F;
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            len = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            len = 4;
        } else return false;
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (len == 3 && cp < 0x800) return false;
        if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        // By hand: Qt's UTF-32 conversion would drop a U+FEFF, which here is
        // an ordinary character of the line.
        if (cp > 0xFFFF) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += len;
    }
    return true;
}

QString DecodeLine(const unsigned char* p, std::size_t n) {
    QString text;
    if (DecodeUtf8(p, n, text)) return text;
    text.clear();
    for (std::size_t i = 0; i < n; ++i) text += Windows1252::ToChar(p[i]);
    return text;
}

// The plain reading: drop a byte order mark at the start, cut lines at CR,
// CR LF or LF, decode each line, normalise it, keep the frame lines.
std::vector<QString> PlainFrameLines(const unsigned char* data, std::size_t size) {
    std::vector<QString> frames;
    std::size_t i = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    std::size_t start = i;
    auto take = [&](std::size_t end) {
        const QString normalized = FrameFormat::Normalize(DecodeLine(data + start, end - start));
        if (FrameFormat::IsFrameLine(normalized)) frames.push_back(normalized);
    };
    for (; i < size; ++i) {
        if (data[i] != '\r' && data[i] != '\n') continue;
        take(i);
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < size) take(size);
    return frames;
}

// "ZORV 12 34 ...": the twelve groups of a frame line joined by blanks.
QString Grouped(const QString& line) {
    static constexpr int kWidths[] = {4, 2, 2, 2, 2, 2, 4, 4, 2, 2, 2, 2};
    QString text;
    int at = 0;
    for (const int width : kWidths) {
        if (at > 0) text += u' ';
        text += line.mid(at, width);
        at += width;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<QString> expected = PlainFrameLines(data, size);

    // The scanner, fed in small uneven pieces.
    std::vector<QString> scanned;
    TrickleDevice trickle(bytes, 1 + static_cast<qint64>(size % 13));
    // One scanner for all runs: its megabyte buffer is made once, and every
    // run checks that a scan starts afresh.
    static LogScanner scanner;
    if (!scanner.Scan(trickle,
                      FrameCalls([&](QStringView line) { scanned.push_back(line.toString()); }).AsSink()))
        Fail("scanner reported a read error");
    if (scanned != expected) {
        for (const QString& line : scanned) std::fprintf(stderr, "scanner: %s\n", qUtf8Printable(line));
        for (const QString& line : expected) std::fprintf(stderr, "plain:   %s\n", qUtf8Printable(line));
        Fail("frame lines differ from the plain reading");
    }

    // Stopped at one of the frames (as zorv1-decode --frame does): exactly the
    // frames up to it. The next input's full scan then checks that a stopped
    // scanner starts afresh.
    if (!expected.empty()) {
        const std::size_t stopAt = 1 + size % expected.size();
        std::vector<QString> upTo;
        TrickleDevice again(bytes, 1 + static_cast<qint64>(size % 7));
        if (!scanner.Scan(again, FrameCalls([&](QStringView line) {
                                     upTo.push_back(line.toString());
                                     if (upTo.size() == stopAt) scanner.Stop();
                                 }).AsSink()))
            Fail("scanner reported a read error");
        if (upTo !=
            std::vector<QString>(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(stopAt)))
            Fail("a stopped scan gave other frames than those up to its stop");
    }

    // The loader, from memory, exactly as LoadLogFile drives it.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Module1 store;
    const LoadResult result = LoadLog(store, buffer, QStringLiteral("fuzz.info"));
    if (!result.ok()) Fail("loader reported an error");
    const std::size_t kept = std::min<std::size_t>(expected.size(), Module1::kCapacity);
    if (store.BeaconCount < 0 || store.BeaconCount > Module1::kCapacity) Fail("count out of range");
    if (static_cast<std::size_t>(store.BeaconCount) != kept) Fail("count differs from the frames read");
    if (static_cast<std::size_t>(result.passedOver) != expected.size() - kept) Fail("passed-over count");
    for (int slot = 1; slot <= store.BeaconCount; ++slot) {
        const QString& text = store.Beacon(slot).FrameText;
        if (text.size() != 41 || !text.startsWith(u"ZORV")) Fail("slot without a frame");
        if (text != Grouped(expected[static_cast<std::size_t>(slot - 1)])) Fail("frame text");
    }
    if (store.InfoPath != u"fuzz.info") Fail("info path");

    // The log cut just after line ends and read in parts on threads (as a
    // large log file is loaded): the same frames, in order.
    const int parts = 1 + static_cast<int>(size % 6);
    const LogParts::ReadAt read = [&](char* into, qint64 want, qint64 offset, QString&) -> qint64 {
        const qint64 got = std::clamp<qint64>(bytes.size() - offset, 0, want);
        std::copy_n(bytes.constData() + offset, got, into);
        return got;
    };
    const LogParts::Result inParts = LogParts::Scan(read, bytes.size(), parts, kept);
    if (!inParts.error.isEmpty()) Fail("parts reported a read error");
    if (inParts.frames != static_cast<qint64>(expected.size())) Fail("parts counted other frames");
    if (inParts.first !=
        std::vector<QString>(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(kept)))
        Fail("parts gave other first frames");
    return 0;
}
