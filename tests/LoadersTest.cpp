/*
 * Exercises the loaders that fill a Module1 store: LoadPastedText and LoadPastedEditorText for the
 * paste box, LoadLog for an open device and LoadLogFile for a path. Each load refills slots from
 * 1, keeps at most Module1::kCapacity frames (200 here), counts the rest in passedOver and sets
 * the store's InfoPath, and the unreadable sources tested leave the store as it was. The plain
 * rule reads whole frame lines; the find-anywhere rule also finds frames behind stamps and split
 * over lines, with origins and near misses. Further tests cover a keep sink that sees every frame,
 * a log large enough to read in parts, and the info file's name and header.
 */
#include "frame/FrameFormat.h"
#include "frame/InfoPath.h"
#include "frame/Module1.h"
#include "output/InfoFile.h"
#include "output/StoreSink.h"
#include "pipeline/LoadLog.h"
#include "pipeline/LoadLogFile.h"
#include "pipeline/LoadPastedText.h"

#include "tests/support/DoubtConfidence.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameCalls.h"
#include "tests/support/FrameLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "tests/support/TrickleDevice.h"
#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

// Failure messages show a NearMiss by its Text() instead of raw bytes.
inline void PrintTo(const NearMiss& nearMiss, std::ostream* os) { *os << nearMiss.Text().toStdString(); }

namespace {

using FrameLines::Frame;
using FrameLines::Frames;

// Each test runs in a fresh folder, which is also the working folder, so the
// paste box's info file lands there too.
class LoaderTest : public testing::Test {
protected:
    // ASSERT in SetUp stops the test when the temporary working folder could not be made.
    void SetUp() override { ASSERT_TRUE(dir_.IsValid()); }

    // Writes bytes to a file under the test folder, first making any subfolders the name holds,
    // such as "my.logs/"; a failed open is reported but the path is still returned.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.FilePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    TempWorkingDir dir_;
    Module1 store_;
};

TEST_F(LoaderTest, PastedTextFramesInOrderWithoutGaps) {
    const LoadResult result = LoadPastedText(store_, Frames(5));
    EXPECT_TRUE(result.ok());
    ASSERT_EQ(InfoFile::WriteHeader(store_.InfoPath), QString());  // as the window starts the info file
    ASSERT_EQ(store_.BeaconCount, 5);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(store_.Beacon(n).FrameText.left(7), Frame(n).left(4) + " " + Frame(n).mid(4, 2));
    // The paste box's info path is relative, so it lands in the working folder, which here is
    // dir_.
    EXPECT_EQ(store_.InfoPath, u"zorv1_cw.info");
    EXPECT_EQ(FileBytes(dir_.FilePath("zorv1_cw.info")), InfoFile::Header());
}

// Only CR LF ends a line: three frames joined by LF read as one line and give none, a trailing CR
// LF leaves an empty last piece that adds nothing, and a lone CR stays in the line and spoils the
// frame. Each load counts from zero again.
TEST_F(LoaderTest, PastedTextSplitsAtCrLfOnly) {
    LoadPastedText(store_, Frames(3, QStringLiteral("\n")));
    EXPECT_EQ(store_.BeaconCount, 0);
    LoadPastedText(store_, Frame(1) + "\r\n");  // empty last piece
    EXPECT_EQ(store_.BeaconCount, 1);
    LoadPastedText(store_, Frame(1) + "\r");
    EXPECT_EQ(store_.BeaconCount, 0);
    LoadPastedText(store_, QString());
    EXPECT_EQ(store_.BeaconCount, 0);
    EXPECT_EQ(store_.InfoPath, u"zorv1_cw.info");
}

// A frame counts only when its blank-free text has exactly 30 characters: the prefix ending at the
// second "9a" (41 characters, 30 without blanks) and the one with the next blank give a frame, the
// full text with its trailing "5" (31) gives none.
TEST_F(LoaderTest, TypingAFrameCharacterByCharacter) {
    const QString typed = QStringLiteral("zorv 12 34 56 78 9a bcde f012 34 56 78 9a 5");
    int firstFrameAt = -1;
    for (int n = 1; n <= typed.size(); ++n) {
        LoadPastedText(store_, typed.left(n));
        const QString normalized = typed.left(n).remove(u' ');
        EXPECT_EQ(store_.BeaconCount, normalized.size() == 30 ? 1 : 0) << n;
        if (store_.BeaconCount == 1 && firstFrameAt < 0) firstFrameAt = n;
    }
    // indexOf from 35 finds the second "9a" at 39, so the first frame appears at prefix length 41.
    EXPECT_EQ(firstFrameAt, typed.indexOf(u"9a", 35) + 2);
}

// A smaller load refills from slot 1 and leaves the slots above its count.
TEST_F(LoaderTest, RefillKeepsHigherSlots) {
    LoadLogFile(store_, Write("ten.txt", Frames(10).toLatin1()));
    ASSERT_EQ(store_.BeaconCount, 10);
    const tBeacon tenth = store_.Beacon(10);
    // This load starts at Frame(101), so slot 1 changes while slots 4 to 10 keep the ten-frame
    // load.
    LoadLogFile(store_, Write("three.txt", Frames(3, QStringLiteral("\r\n"), 101).toLatin1()));
    ASSERT_EQ(store_.BeaconCount, 3);
    EXPECT_EQ(store_.Beacon(1), FrameFormat::Decode(Frame(101)));
    for (int n = 4; n <= 10; ++n) EXPECT_EQ(store_.Beacon(n), FrameFormat::Decode(Frame(n))) << n;
    EXPECT_EQ(store_.Beacon(10), tenth);
    // Slot 11 was never filled and still holds a default tBeacon; it is in range, unlike 0 and
    // 201.
    EXPECT_EQ(store_.Beacon(11), tBeacon{});
}

// The store keeps each frame's confidence as the load hands it over, and a
// frame without one (a text log, the paste box) leaves none behind from an
// earlier load in its slot.
TEST(StoreSinkTest, KeepsTheConfidenceOfEachFrame) {
    Module1 store;
    const std::vector<float> doubted = DoubtConfidence::Doubting({3, 7});
    const std::vector<float> sure = DoubtConfidence::Doubting({});
    const FrameOrigin origin;
    {
        // The sink lives in its own block, and the store is checked after the block ends, once the
        // sink is destroyed.
        StoreSink sink(store, true);
        sink.Frame({Frame(1), origin, doubted});
        sink.Frame({Frame(2), origin});
        sink.Frame({Frame(3), origin, sure});
    }
    ASSERT_EQ(store.BeaconCount, 3);
    // HasConfidence holds even though slot 2 has none.
    EXPECT_TRUE(store.HasConfidence());
    EXPECT_EQ(std::vector<float>(store.Confidence(1).begin(), store.Confidence(1).end()), doubted);
    EXPECT_TRUE(store.Confidence(2).empty());
    EXPECT_EQ(std::vector<float>(store.Confidence(3).begin(), store.Confidence(3).end()), sure);

    // A paste of two frames: slot 3 keeps its frame and confidence above the
    // count, and the store as loaded has none.
    LoadPastedText(store, Frames(2));
    EXPECT_TRUE(store.Confidence(1).empty());
    EXPECT_FALSE(store.HasConfidence());
    EXPECT_FALSE(store.Confidence(3).empty());
}

// 230 lines give 200 slots and 30 passed over; a paste of 201 then gives one. Beacon throws
// out_of_range for 0 and for 201, so slots run from 1 to 200.
TEST_F(LoaderTest, CapacityKeepsFirst200AndCountsTheRest) {
    const LoadResult log = LoadLogFile(store_, Write("many.txt", Frames(230).toLatin1()));
    EXPECT_EQ(store_.BeaconCount, 200);
    EXPECT_EQ(log.passedOver, 30);
    EXPECT_EQ(store_.Beacon(200), FrameFormat::Decode(Frame(200)));
    const LoadResult pasted = LoadPastedText(store_, Frames(201));
    EXPECT_EQ(store_.BeaconCount, 200);
    EXPECT_EQ(pasted.passedOver, 1);
    EXPECT_THROW(store_.Beacon(201), std::out_of_range);
    EXPECT_THROW(store_.Beacon(0), std::out_of_range);
}

// A log file large enough to be read in parts on two threads loads as one
// reading of it from memory does: the same first 200 frames, the same count.
TEST_F(LoaderTest, LargeLogReadInPartsLoadsAsOneReading) {
    // The log opens with a UTF-8 byte order mark and grows past 9 MiB (9 << 20 bytes); noise lines
    // end in LF when i is a multiple of 3 and in CR LF otherwise, and after every ninth noise line
    // a frame follows, ended by a lone CR for odd i or by CR LF.
    QByteArray log = "\xEF\xBB\xBF";
    for (int i = 0; log.size() < 9 << 20; ++i) {
        log += "qsb 599 " + QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
        if (i % 9 == 0) log += Frame(i % 256).toLatin1() + (i % 2 ? "\r" : "\r\n");
    }
    QBuffer memory;
    memory.setData(log);
    memory.open(QIODevice::ReadOnly);
    Module1 expected;
    // The reference reads the same bytes from a QBuffer; "x" only names the info path.
    const LoadResult one = LoadLog(expected, memory, QStringLiteral("x"));
    // More than 50000 passed over shows the log holds far more frames than the 200 slots.
    ASSERT_GT(one.passedOver, 50000);

    const LoadResult parts = LoadLogFile(store_, Write("large.txt", log));
    EXPECT_TRUE(parts.ok());
    EXPECT_EQ(parts.passedOver, one.passedOver);
    ASSERT_EQ(store_.BeaconCount, expected.BeaconCount);
    for (int n = 1; n <= store_.BeaconCount; ++n) EXPECT_EQ(store_.Beacon(n), expected.Beacon(n)) << n;
}

// A load that keeps its frames (in the archive) hands every frame found to
// that sink as well, those past the store's 200 too, whichever way the log is
// read, with the line each starts on where the load has lines; the store gets
// what it gets without it. A log large enough to be read in parts is read
// whole once instead.
TEST_F(LoaderTest, KeepGetsEveryFrameOfTheLoad) {
    QByteArray large;
    int largeFrames = 0;
    // A frame follows every ninth noise line, counted by largeFrames before it is written, so the
    // n-th frame is Frame(n % 256).
    for (int i = 0; large.size() < 9 << 20; ++i) {
        large += "qsb 599 " + QByteArray::number(i) + "\r\n";
        if (i % 9 == 0) large += Frame(++largeFrames % 256).toLatin1() + "\r\n";
    }
    // frames is how many the keep sink must see, and firstLine is the origin line of the first
    // one, 0 for the paste box.
    const struct {
        const char* name;
        std::function<LoadResult(Module1&, FrameSink*)> load;
        int frames;
        qint64 firstLine;
    } cases[] = {
        {"PlainLog",
         [&](Module1& store, FrameSink* keep) {
             return LoadLogFile(store, Write("plain.txt", Frames(230).toLatin1()), FrameRule::Plain, keep);
         },
         230, 2},
        {"AnywhereLog",
         [&](Module1& store, FrameSink* keep) {
             return LoadLogFile(store, Write("anywhere.txt", Frames(230).toLatin1()), FrameRule::Anywhere,
                                keep);
         },
         230, 2},
        {"LogReadInParts",
         [&](Module1& store, FrameSink* keep) {
             return LoadLogFile(store, Write("large.txt", large), FrameRule::Plain, keep);
         },
         largeFrames, 2},
        {"PasteBox",
         [&](Module1& store, FrameSink* keep) {
             // The paste box text uses U+2029 between frames, as the editor's raw text does.
             return LoadPastedEditorText(store, Frames(230, QStringLiteral("\u2029")), keep);
         },
         230, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Module1 without;
        // The same load without a keep sink is the yardstick for count and slots.
        const LoadResult plain = c.load(without, nullptr);
        QStringList kept;
        QList<qint64> lines;
        FrameCalls keep([&](QStringView line, const FrameOrigin& origin) {
            kept << line.toString();
            lines << origin.line;
        });
        Module1 with;
        const LoadResult keeping = c.load(with, &keep);
        ASSERT_TRUE(keeping.ok());
        EXPECT_EQ(kept.size(), c.frames);
        // QList::value gives an empty string past the end, so a short list fails here instead of
        // crashing; the 230th frame is Frame(230) in every case.
        EXPECT_EQ(kept.value(229), Frame(230 % 256));
        EXPECT_EQ(lines.value(0), c.firstLine);
        // With 230 frames this is 230 - 200 = 30; the large log's count comes from largeFrames.
        EXPECT_EQ(keeping.passedOver, c.frames - Module1::kCapacity);
        EXPECT_EQ(plain.passedOver, keeping.passedOver);
        ASSERT_EQ(with.BeaconCount, without.BeaconCount);
        for (int n = 1; n <= with.BeaconCount; ++n) EXPECT_EQ(with.Beacon(n), without.Beacon(n)) << n;
    }
}

// Random pasted texts against a plain reading of the paste rule (split at CR
// LF, normalise, keep the first 200 frame lines, count the rest), and the
// editor's raw text against the same text with its U+2029 and U+2028 made CR
// LF. Frame lines come in both cases, with blanks, slashed zeros, "\u00DF"
// (two letters when upper-cased), other characters and the wrong length.
TEST(PastedTextRandomTest, LoadsAsThePlainRuleReads) {
    // A fixed seed makes the 60 rounds the same on every run.
    std::mt19937 random(7);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const QString extras = QString::fromUtf16(u"  \u00D8\u00F8\u00DF\u00E4\u00A0\t\rZzOoRrVv");
    const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                              QString(QChar(0x2029)), QString(QChar(0x2028))};
    for (int round = 0; round < 60; ++round) {
        QString text;
        const int lines = std::uniform_int_distribution<int>(0, 600)(random);
        for (int n = 0; n < lines; ++n) {
            QString line = chance(70) ? Frame(n) : QStringLiteral("noise %1").arg(n);
            if (chance(50)) line = line.toLower();
            while (chance(30)) {
                // Inserts a random extra character at a random place, possibly the end, for as
                // long as each 30% draw succeeds.
                const auto at = std::uniform_int_distribution<qsizetype>(0, line.size())(random);
                line.insert(at,
                            extras[std::uniform_int_distribution<qsizetype>(0, extras.size() - 1)(random)]);
            }
            // A 5% chance cuts the last character, which can leave a frame line one short.
            if (chance(5)) line.chop(1);
            text += line;
            // 70% of lines end in the editor's U+2029 or U+2028 (indices 3 and 4), the rest in CR
            // LF, LF or a lone CR.
            text += breaks[chance(70) ? std::uniform_int_distribution<int>(3, 4)(random)
                                      : std::uniform_int_distribution<int>(0, 2)(random)];
        }
        // Half the texts lose their last character, which may cut a break in two or shorten the
        // last line.
        if (chance(50) && !text.isEmpty()) text.chop(1);

        QString joined = text;
        // joined is the text with the editor's breaks made CR LF; it is what the plain paste load
        // gets and what the reference splits.
        joined.replace(QChar(0x2029), QStringLiteral("\r\n")).replace(QChar(0x2028), QStringLiteral("\r\n"));
        std::vector<tBeacon> frames;
        if (!joined.isEmpty()) {
            for (const QString& line : joined.split(QStringLiteral("\r\n"))) {
                const QString normalized = FrameFormat::Normalize(line);
                if (FrameFormat::IsFrameLine(normalized)) frames.push_back(FrameFormat::Decode(normalized));
            }
        }
        // The loads must keep the first min(found, 200) frames and pass over the rest, so 260
        // found gives 200 kept and 60 over.
        const int kept = std::min<int>(static_cast<int>(frames.size()), Module1::kCapacity);

        // Both loads must match the reference: the editor load gets the raw text, the plain paste
        // load the joined one.
        for (const bool editor : {false, true}) {
            Module1 store;
            const LoadResult result =
                editor ? LoadPastedEditorText(store, text) : LoadPastedText(store, joined);
            ASSERT_EQ(store.BeaconCount, kept) << round << " " << editor;
            EXPECT_EQ(result.passedOver, static_cast<int>(frames.size()) - kept) << round << " " << editor;
            for (int i = 1; i <= kept; ++i) {
                ASSERT_EQ(store.Beacon(i), frames[static_cast<std::size_t>(i - 1)]) << round << " " << i;
            }
        }
    }
}

// The info file goes beside the log, named from the text before the first dot of the file name, so
// my.logs/pass1.2009.txt gives my.logs/pass1.info.
TEST_F(LoaderTest, LogFileWritesHeaderBesideTheLog) {
    const QString log = Write("my.logs/pass1.2009.txt", Frames(2).toLatin1());
    const LoadResult result = LoadLogFile(store_, log);
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(InfoFile::WriteHeader(store_.InfoPath).isEmpty());
    EXPECT_EQ(store_.InfoPath, dir_.FilePath("my.logs/pass1.info"));
    EXPECT_EQ(FileBytes(store_.InfoPath), InfoFile::Header());
}

TEST_F(LoaderTest, LogReadDecodesWindows1252AndUtf8) {
    // The same frame in Windows-1252 with CR LF and in UTF-8 with LF decodes to equal beacons; the
    // text comes out upper-cased and regrouped, "9a bcde f012" becoming "9ABC DEF0 12", and the
    // two non-ASCII characters read as 00.
    const QByteArray frame1252 = "zorv \xF8\xF8 12 34 56 78 9a bcde f012 34 56 78\r\n";
    const QByteArray frameUtf8 = "zorv \xC3\xB8\xC3\xB8 12 34 56 78 9a bcde f012 34 56 78\n";
    LoadLogFile(store_, Write("mixed.txt", frame1252 + frameUtf8));
    ASSERT_EQ(store_.BeaconCount, 2);
    EXPECT_EQ(store_.Beacon(1).FrameText, u"ZORV 00 12 34 56 78 9ABC DEF0 12 34 56 78");
    EXPECT_EQ(store_.Beacon(2), store_.Beacon(1));
}

// An unreadable log leaves everything as it was: store, count, info path and
// the info file of the last load.
TEST_F(LoaderTest, UnreadableLogChangesNothing) {
    LoadPastedText(store_, Frames(4));
    const QByteArray infoBefore = "report of frame 2\r\n";
    Write("zorv1_cw.info", infoBefore);
    const Module1 before = store_;
    // The three paths fail in different ways: a missing file, a folder, and a path that runs
    // through the plain file "plain" as if it were a folder.
    Write("plain", "x");
    for (const QString& path :
         {dir_.FilePath("missing.txt"), dir_.Path(), dir_.FilePath("plain/below.txt")}) {
        const LoadResult result = LoadLogFile(store_, path);
        EXPECT_FALSE(result.ok()) << path.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(store_.BeaconCount, before.BeaconCount);
        EXPECT_EQ(store_.InfoPath, before.InfoPath);
        EXPECT_EQ(store_.Beacon(1), before.Beacon(1));
        // The relative name resolves in the working folder, where the paste load's info file sits.
        EXPECT_EQ(FileBytes("zorv1_cw.info"), infoBefore);
    }
}

struct MarkerCountCase {
    const char* name;
    const char* log;
    FrameRule rule;
    int frames;
    qint64 markers;  // the hint's count: what the find-anywhere rule reads
    friend void PrintTo(const MarkerCountCase& c, std::ostream* os) { *os << c.name; }
};

class MarkerCountTest : public LoaderTest, public testing::WithParamInterface<MarkerCountCase> {};

// Only a plain load that found no frame line counts the markers the other
// rule reads: its frames and its near misses.
TEST_P(MarkerCountTest, PlainLoadWithoutFramesCountsWhatAnywhereReads) {
    const MarkerCountCase& c = GetParam();
    const LoadResult result = LoadLogFile(store_, Write("log.txt", c.log), c.rule);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(store_.BeaconCount, c.frames);
    EXPECT_EQ(result.anywhereMarkers, c.markers);
}

// StampedFrames and FrameAndCutFrame find nothing with the plain rule and report 2 markers, in the
// latter one whole frame and one cut frame; once a frame is found, or under the anywhere rule, the
// count stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerCountTest,
    testing::Values(MarkerCountCase{"StampedFrames",
                                    "2026-11-30T21:12:03Z ZORV 30 C4 50 A3 B2 1E05 1A2C 80 00 5E 60\r\n"
                                    "2026-11-30T21:12:09Z ZORV 39 C4 61 A3 AF 0000 1A2C 80 17 5F 60\r\n",
                                    FrameRule::Plain, 0, 2},
                    MarkerCountCase{
                        "FrameAndCutFrame",
                        "e e e ZORV 30 C4 50 A3 B2 1E05 1A2C 80 00 5E 60 t t\nqsb ZORV 39 C4 61\n",
                        FrameRule::Plain, 0, 2},
                    MarkerCountCase{"NoMarker", "vvv de dl1abc\r\n73\r\n", FrameRule::Plain, 0, 0},
                    MarkerCountCase{"FrameLine",
                                    "ZORV 30 C4 50 A3 B2 1E05 1A2C 80 00 5E 60\r\n"
                                    "21:12:09 ZORV 39 C4 61 A3 AF 0000 1A2C 80 17 5F 60\r\n",
                                    FrameRule::Plain, 1, 0},
                    MarkerCountCase{"AnywhereRule", "21:12:09 ZORV 39 C4 61 A3 AF 0000 1A2C 80 17 5F 60\r\n",
                                    FrameRule::Anywhere, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct InfoPathCase {
    const char* name;
    const char* log;
    const char* info;
    friend void PrintTo(const InfoPathCase& c, std::ostream* os) { *os << c.name; }
};

class InfoPathTest : public testing::TestWithParam<InfoPathCase> {};

TEST_P(InfoPathTest, KeepsTheFolder) {
    EXPECT_EQ(InfoPathForLog(GetParam().log), QString::fromUtf8(GetParam().info));
}

// The stem ends at the file name's first dot, dots in folders are ignored, and a name without a
// dot just gains ".info"; a log already named .info gains a second ".info", so the info file is
// never the log.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoPathTest,
    testing::Values(InfoPathCase{"Extension", "/nowhere/logs/pass1.txt", "/nowhere/logs/pass1.info"},
                    InfoPathCase{"TwoDots", "/nowhere/logs/pass1.2009.txt", "/nowhere/logs/pass1.info"},
                    InfoPathCase{"DotInFolder", "/nowhere/my.logs/pass1.txt", "/nowhere/my.logs/pass1.info"},
                    InfoPathCase{"NoDot", "/nowhere/my.logs/pass1", "/nowhere/my.logs/pass1.info"},
                    InfoPathCase{"LeadingDot", ".log", ".info"},
                    InfoPathCase{"Relative", "pass1.txt", "pass1.info"},
                    InfoPathCase{"NamedLikeInfo", "/nowhere/pass1.info", "/nowhere/pass1.info.info"}),
    [](const auto& info) { return std::string(info.param.name); });

// The info file must never be the log itself, whatever name leads to it.
TEST_F(LoaderTest, LogNamedLikeItsInfoFileIsNeverOverwritten) {
    const QByteArray bytes = Frames(2).toLatin1();
    const QString log = Write("pass1.info", bytes);
    LoadLogFile(store_, log);
    // pass1.info would be its own info file, so the info path becomes pass1.info.info and the log
    // keeps its bytes.
    EXPECT_EQ(store_.InfoPath, log + ".info");
    EXPECT_EQ(FileBytes(log), bytes);

    const QString target = Write("real.log", bytes);
    const QString link = dir_.FilePath("pass2.txt");
    // pass2.info and pass2.txt both link to real.log, so the plain info name would write into the
    // log through the link; the loader picks pass2.txt.info instead. QFile::link needs symbolic
    // links, so the test stops where they fail.
    ASSERT_TRUE(QFile::link(target, dir_.FilePath("pass2.info")));
    ASSERT_TRUE(QFile::link(target, link));
    LoadLogFile(store_, link);
    EXPECT_EQ(store_.InfoPath, link + ".info");
    EXPECT_EQ(store_.BeaconCount, 2);
    EXPECT_EQ(FileBytes(target), bytes);
}

// 250 bytes before the first ".": the info name has 255, the most a folder
// entry may have, and is written like any other.
TEST_F(LoaderTest, LongestInfoNameIsWritten) {
    const QString stem(250, u'p');
    const QString log = Write(stem + ".txt", Frames(2).toLatin1());
    const LoadResult result = LoadLogFile(store_, log);
    const QString infoError = InfoFile::WriteHeader(store_.InfoPath);
    EXPECT_TRUE(infoError.isEmpty()) << infoError.toStdString();
    EXPECT_EQ(store_.BeaconCount, 2);
    EXPECT_EQ(store_.InfoPath, dir_.FilePath(stem + ".info"));
    EXPECT_EQ(FileBytes(store_.InfoPath), InfoFile::Header());
    // The folder holds exactly the log and its info file, hidden entries included, so nothing else
    // was left behind.
    EXPECT_EQ(QDir(dir_.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({stem + ".info", stem + ".txt"}));
}

TEST(InfoHeaderTest, Bytes) {
    const QByteArray header = InfoFile::Header();
    EXPECT_TRUE(header.startsWith("ZORV-I Telemetry Decoder   "));
    // Splitting at LF gives four pieces: three lines each ending in CR and the empty rest after
    // the last LF; the second is 52 equals signs, the third empty.
    const QList<QByteArray> lines = header.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith('\r'));
    EXPECT_EQ(lines[1], QByteArray(52, '=') + '\r');
    EXPECT_EQ(lines[2], "\r");
    EXPECT_EQ(lines[3], "");
}

// --- The find-anywhere load ---------------------------------------------------

LoadResult LoadAnywhere(Module1& store, const QByteArray& bytes) {
    QBuffer log;
    log.setData(bytes);
    log.open(QIODevice::ReadOnly);
    return LoadLog(store, log, QStringLiteral("anywhere.info"), FrameRule::Anywhere);
}

// Frames behind stamps, split over lines: the first 200 in the slots with
// their origins, the rest counted; the near misses in the result.
TEST(LoadLogAnywhereTest, FillsSlotsAndOrigins) {
    // After a dated first line, each frame is written behind a time stamp and "qsb", its first 13
    // characters on one line and the rest on the next; after every 100th frame a short "ZORV 12
    // 34" line follows.
    QByteArray log = "2026-12-12 22:40:00 pass start\n";
    for (int n = 1; n <= 230; ++n) {
        const QByteArray frame = Frame(n).toLatin1();
        log += QTime(22, 41).addSecs(n).toString(u"HH:mm:ss").toLatin1() + " qsb " + frame.left(13) + "\n" +
               frame.mid(13) + "\n";
        if (n % 100 == 0) log += "ZORV 12 34\n";
    }
    Module1 store;
    const LoadResult result = LoadAnywhere(store, log);
    EXPECT_TRUE(result.ok());
    ASSERT_EQ(store.BeaconCount, 200);
    EXPECT_EQ(result.passedOver, 30);
    EXPECT_TRUE(store.HasOrigins);
    EXPECT_EQ(store.InfoPath, u"anywhere.info");
    for (int n : {1, 59, 100, 101, 200}) {
        EXPECT_EQ(store.Beacon(n), FrameFormat::Decode(Frame(n))) << n;
        const FrameOrigin& origin = store.Origin(n);
        EXPECT_EQ(origin.number, n);
        EXPECT_EQ(origin.line, 2 * n + (n > 100 ? 1 : 0)) << n;
        // Only the first line carries a date, so each time-only stamp gets that date and is
        // compared as UTC.
        EXPECT_EQ(origin.time, QDateTime(QDate(2026, 12, 12), QTime(22, 41).addSecs(n), Qt::UTC)) << n;
    }
    ASSERT_EQ(result.nearMissCount, 2);
    // "ZORV 12 34", then "qsb" on the next line after its stamp.
    EXPECT_EQ(result.nearMisses,
              QList<NearMiss>({{NearMiss::Kind::Short, 202, 7, 0}, {NearMiss::Kind::Short, 403, 7, 0}}));
    // A plain load after it: no origins.
    QBuffer plain;
    plain.setData(Frames(3).toLatin1());
    plain.open(QIODevice::ReadOnly);
    LoadLog(store, plain, QStringLiteral("plain.info"));
    EXPECT_EQ(store.BeaconCount, 3);
    // A plain load clears HasOrigins, and so does a paste after an anywhere load.
    EXPECT_FALSE(store.HasOrigins);
    LoadAnywhere(store, log);
    LoadPastedText(store, Frames(2));
    EXPECT_FALSE(store.HasOrigins);
}

// However many near misses, the list keeps the first LoadResult::kMaxNearMisses.
TEST(LoadLogAnywhereTest, NearMissListIsCapped) {
    QByteArray log;
    // Each "ZORV 1" line is a near miss on its own line; the list stops at kMaxNearMisses, so its
    // last entry's line equals that cap, while nearMissCount keeps all 3000.
    for (int i = 0; i < 3000; ++i) log += "ZORV 1\n";
    log += Frame(7).toLatin1();
    Module1 store;
    const LoadResult result = LoadAnywhere(store, log);
    EXPECT_EQ(result.nearMissCount, 3000);
    ASSERT_EQ(result.nearMisses.size(), LoadResult::kMaxNearMisses);
    EXPECT_EQ(result.nearMisses.last().line, LoadResult::kMaxNearMisses);
    EXPECT_EQ(store.BeaconCount, 1);
    EXPECT_EQ(store.Origin(1).line, 3001);
    EXPECT_FALSE(store.Origin(1).time.isValid());
}

TEST(LoadLogAnywhereTest, ReadErrorChangesNothing) {
    Module1 store;
    LoadPastedText(store, Frames(4));
    const Module1 before = store;
    // The failing device makes the load end with the I/O error text and no near misses counted;
    // the store keeps its pasted frames and info path and gains no origins.
    TrickleDevice failing(Frames(10).toLatin1(), 64, 200);
    const LoadResult result = LoadLog(store, failing, QStringLiteral("x.info"), FrameRule::Anywhere);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, u"Input/output error");
    EXPECT_EQ(result.nearMissCount, 0);
    EXPECT_EQ(store.BeaconCount, before.BeaconCount);
    EXPECT_EQ(store.InfoPath, before.InfoPath);
    EXPECT_FALSE(store.HasOrigins);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(store.Beacon(n), before.Beacon(n));
}

}  // namespace
