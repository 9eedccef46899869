// The output table both programs write from: a text format gives the same
// bytes as a file (the window's Export frames...) as on a stream (the batch
// decoder), a file is replaced only by a finished output, and frames read from
// the station archive (merged or not) lead their rows with their own columns,
// and the fields in doubt follow the line where asked.
#include "output/OutputFormats.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Three frames through `output`, the second with a time and a line.
void HandThree(FrameOutput& output) {
    for (int n = 1; n <= 3; ++n) {
        const QString line = FrameLines::Frame(n);
        FrameOrigin origin;
        origin.number = n;
        if (n == 2) {
            origin.line = 7;
            origin.time = QDateTime::fromMSecsSinceEpoch(1796000000123, QTimeZone::utc());
        }
        output.Frame({line, origin});
    }
}

struct FormatCase {
    const char* name;
    bool origins;
};

class OutputFormatsTest : public testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormatsTest, TextFormatsWriteTheSameBytesToAFileAsToAStream) {
    const FrameOutput::Choice choice{GetParam().origins, u','};
    int textFormats = 0;
    for (const OutputFormat& format : OutputFormats()) {
        if (!format.toStream) continue;
        ++textFormats;
        ByteOutput held;
        const std::unique_ptr<FrameOutput> stream = format.toStream(held, choice);
        HandThree(*stream);
        ASSERT_EQ(stream->Finish(), "");
        EXPECT_FALSE(held.Held().isEmpty()) << format.name;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frames"));
        const std::unique_ptr<FrameOutput> file = format.toFile(path, choice);
        HandThree(*file);
        ASSERT_EQ(file->Finish(), "") << format.name;
        EXPECT_EQ(FileBytes(path), held.Held()) << format.name;
    }
    EXPECT_EQ(textFormats, 3);
}

TEST_P(OutputFormatsTest, FileCalledOffLeavesTheOldFile) {
    const FrameOutput::Choice choice{GetParam().origins, u'.'};
    for (const OutputFormat& format : OutputFormats()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frames"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
        old.close();
        const std::unique_ptr<FrameOutput> file = format.toFile(path, choice);
        HandThree(*file);
        EXPECT_NE(file->Finish([] { return true; }), "") << format.name;
        EXPECT_EQ(FileBytes(path), "old bytes") << format.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"frames"}) << format.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, OutputFormatsTest,
                         testing::Values(FormatCase{"WithoutOrigins", false},
                                         FormatCase{"WithOrigins", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One frame read from the archive: a merged reading of two copies, whose
// source holds a comma and double quotes.
const QString kArchivedSource = QStringLiteral("/logs/pass \"one\", west.txt+listen");

QByteArray WriteArchived(const OutputFormat& format, const FrameOutput::Choice& choice) {
    FrameOrigin origin;
    origin.number = 4;
    origin.line = 17;
    origin.time = QDateTime::fromMSecsSinceEpoch(1796000000250, QTimeZone::utc());
    const QString line = FrameLines::Frame(2);
    ByteOutput held;
    const std::unique_ptr<FrameOutput> output = format.toStream(held, choice);
    output->Frame({line, origin, {}, kArchivedSource, u"DL1AAA+OK2BBB", 2, u"battery_v status_word"});
    EXPECT_EQ(output->Finish(), "");
    return held.Held();
}

struct ArchiveCase {
    const char* name;
    const char* format;
    bool merged;
    // The header's start and the row's start, up to the first column a plain
    // output of the frame also has ("frame").
    const char* headerLead;
    const char* rowLead;
};

class ArchiveColumnsTest : public testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveColumnsTest, LeadTheRowsOfTheFrameAsWrittenOtherwise) {
    const OutputFormat& format = *FindOutputFormat(GetParam().format);
    const QByteArray archived = WriteArchived(format, {.archive = true, .merged = GetParam().merged});
    // The same frame as written without the archive's columns.
    const QByteArray plain = WriteArchived(format, {});
    if (format.name == "csv") {
        const qsizetype headerEnd = plain.indexOf('\n') + 1;
        EXPECT_EQ(archived,
                  GetParam().headerLead + plain.left(headerEnd) + GetParam().rowLead + plain.mid(headerEnd));
    } else {
        // JSON: the plain object leads with time_utc and line.
        const qsizetype frame = plain.indexOf(",\"frame\":");
        ASSERT_GT(frame, 0);
        EXPECT_EQ(archived, GetParam().rowLead + plain.mid(frame));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ArchiveColumnsTest,
    testing::Values(
        ArchiveCase{"Csv", "csv", false, "time_utc,station,source,line,",
                    "2026-11-30T00:53:20.250Z,DL1AAA+OK2BBB,\"/logs/pass \"\"one\"\", west.txt+listen\",17,"},
        ArchiveCase{"CsvMerged", "csv", true, "time_utc,station,source,line,copies,disputed_fields,",
                    "2026-11-30T00:53:20.250Z,DL1AAA+OK2BBB,\"/logs/pass \"\"one\"\", "
                    "west.txt+listen\",17,2,battery_v status_word,"},
        ArchiveCase{"Json", "json", false, "",
                    "{\"time_utc\":\"2026-11-30T00:53:20.250Z\",\"station\":\"DL1AAA+OK2BBB\","
                    "\"source\":\"/logs/pass \\\"one\\\", west.txt+listen\",\"line\":17"},
        ArchiveCase{"JsonMerged", "json", true, "",
                    "{\"time_utc\":\"2026-11-30T00:53:20.250Z\",\"station\":\"DL1AAA+OK2BBB\","
                    "\"source\":\"/logs/pass \\\"one\\\", west.txt+listen\",\"line\":17,"
                    "\"copies\":2,\"disputed_fields\":\"battery_v status_word\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A source far longer than the room of one plain row or object, all double
// quotes, comes out whole, escaped.
TEST(ArchiveColumnsLongSourceTest, ComesOutWhole) {
    const QString source(20000, u'"');
    FrameOrigin origin;
    origin.number = 1;
    const QString line = FrameLines::Frame(1);
    // Each format's cell of the source: CSV doubles a quote, JSON escapes it.
    const std::pair<const char*, QByteArray> cells[] = {
        {"csv", ",\"" + QByteArray(40000, '"') + "\","},
        {"json", ":\"" + QByteArray(20000, '"').replace("\"", "\\\"") + "\","}};
    for (const auto& [name, cell] : cells) {
        ByteOutput held;
        const std::unique_ptr<FrameOutput> output = FindOutputFormat(name)->toStream(held, {.archive = true});
        output->Frame({line, origin, {}, source});
        ASSERT_EQ(output->Finish(), "");
        EXPECT_TRUE(held.Held().contains(cell)) << name;
    }
}

// Two frames, the first read in doubt about fields 3 and 7 at a known time,
// the second from a text log (no confidence) without one; `choice` says
// whether doubtful_fields is asked for.
QByteArray WriteDoubted(const OutputFormat& format, const FrameOutput::Choice& choice) {
    const std::vector<float> doubted = DoubtConfidence::Doubting({3, 7});
    FrameOrigin first;
    first.number = 1;
    first.line = 17;
    first.time = QDateTime::fromMSecsSinceEpoch(1796000000250, QTimeZone::utc());
    FrameOrigin second;
    second.number = 2;
    second.line = 18;
    const QString line1 = FrameLines::Frame(1);
    const QString line2 = FrameLines::Frame(2);
    ByteOutput held;
    const std::unique_ptr<FrameOutput> output = format.toStream(held, choice);
    output->Frame({line1, first, doubted, u"pass1.wav", u"DL1AAA", 2, u"battery_v"});
    output->Frame({line2, second, {}, u"pass1.txt", u"DL1AAA", 1, u""});
    EXPECT_EQ(output->Finish(), "");
    return held.Held();
}

struct DoubtCase {
    const char* name;
    const char* format;
    FrameOutput::Choice choice;  // without doubtful; the test asks for it too
    // Each line's start without doubtful_fields, and with it; the rest of
    // each line is the same both ways. Empty: the same bytes both ways.
    std::vector<std::pair<const char*, const char*>> leads;
};

class DoubtfulColumnTest : public testing::TestWithParam<DoubtCase> {};

TEST_P(DoubtfulColumnTest, FollowsTheLineWhereAsked) {
    const OutputFormat& format = *FindOutputFormat(GetParam().format);
    FrameOutput::Choice asked = GetParam().choice;
    asked.doubtful = true;
    const QByteArray plain = WriteDoubted(format, GetParam().choice);
    const QByteArray doubted = WriteDoubted(format, asked);
    if (GetParam().leads.empty()) {
        EXPECT_EQ(doubted, plain);
        return;
    }
    const QList<QByteArray> plainLines = plain.split('\n');
    const QList<QByteArray> doubtedLines = doubted.split('\n');
    // Each text ends in a line end: the last piece is empty.
    ASSERT_EQ(plainLines.size(), qsizetype(GetParam().leads.size()) + 1);
    ASSERT_EQ(doubtedLines.size(), plainLines.size());
    for (std::size_t i = 0; i < GetParam().leads.size(); ++i) {
        const auto& [without, with] = GetParam().leads[i];
        const QByteArray& line = plainLines[qsizetype(i)];
        ASSERT_TRUE(line.startsWith(without)) << line.constData();
        EXPECT_EQ(doubtedLines[qsizetype(i)], with + line.mid(qsizetype(std::strlen(without)))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leads, DoubtfulColumnTest,
    testing::Values(
        DoubtCase{"CsvOrigins",
                  "csv",
                  {.origins = true},
                  {{"time_utc,line,frame,", "time_utc,line,doubtful_fields,frame,"},
                   {"2026-11-30T00:53:20.250Z,17,1,", "2026-11-30T00:53:20.250Z,17,3 7,1,"},
                   {",18,2,", ",18,,2,"}}},
        DoubtCase{
            "CsvArchive",
            "csv",
            {.archive = true},
            {{"time_utc,station,source,line,frame,", "time_utc,station,source,line,doubtful_fields,frame,"},
             {"2026-11-30T00:53:20.250Z,DL1AAA,pass1.wav,17,1,",
              "2026-11-30T00:53:20.250Z,DL1AAA,pass1.wav,17,3 7,1,"},
             {",DL1AAA,pass1.txt,18,2,", ",DL1AAA,pass1.txt,18,,2,"}}},
        DoubtCase{"CsvMerged",
                  "csv",
                  {.archive = true, .merged = true},
                  {{"time_utc,station,source,line,copies,disputed_fields,frame,",
                    "time_utc,station,source,line,doubtful_fields,copies,disputed_fields,frame,"},
                   {"2026-11-30T00:53:20.250Z,DL1AAA,pass1.wav,17,2,battery_v,1,",
                    "2026-11-30T00:53:20.250Z,DL1AAA,pass1.wav,17,3 7,2,battery_v,1,"},
                   {",DL1AAA,pass1.txt,18,1,,2,", ",DL1AAA,pass1.txt,18,,1,,2,"}}},
        DoubtCase{"CsvWithoutLead", "csv", {}, {}},
        DoubtCase{"JsonOrigins",
                  "json",
                  {.origins = true},
                  {{"{\"time_utc\":\"2026-11-30T00:53:20.250Z\",\"line\":17,",
                    "{\"time_utc\":\"2026-11-30T00:53:20.250Z\",\"line\":17,\"doubtful_fields\":\"3 7\","},
                   {"{\"time_utc\":null,\"line\":18,",
                    "{\"time_utc\":null,\"line\":18,\"doubtful_fields\":\"\","}}},
        DoubtCase{
            "JsonMerged",
            "json",
            {.archive = true, .merged = true},
            {{"{\"time_utc\":\"2026-11-30T00:53:20.250Z\",\"station\":\"DL1AAA\",\"source\":\"pass1.wav\","
              "\"line\":17,",
              "{\"time_utc\":\"2026-11-30T00:53:20.250Z\",\"station\":\"DL1AAA\",\"source\":\"pass1.wav\","
              "\"line\":17,\"doubtful_fields\":\"3 7\","},
             {"{\"time_utc\":null,\"station\":\"DL1AAA\",\"source\":\"pass1.txt\",\"line\":18,",
              "{\"time_utc\":null,\"station\":\"DL1AAA\",\"source\":\"pass1.txt\",\"line\":18,"
              "\"doubtful_fields\":\"\","}}},
        DoubtCase{"JsonWithoutLead", "json", {}, {}},
        DoubtCase{"ReportOrigins", "report", {.origins = true}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFormatTableTest, NamesAreUniqueAndCsvIsThere) {
    for (const OutputFormat& format : OutputFormats())
        EXPECT_EQ(FindOutputFormat(format.name), &format) << format.name;
    EXPECT_NE(FindOutputFormat("csv"), nullptr);
    EXPECT_EQ(FindOutputFormat("nosuch"), nullptr);
}

}  // namespace
