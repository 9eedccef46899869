// The .xlsx export, read back from the file with unzip: each cell's type, the
// values against the CSV of the same frames, the time as a date-time, the row
// limit, a failed write that leaves the old file, and zorv1-decode --xlsx.
#include "frame/FrameOrigin.h"
#include "output/CsvWriter.h"
#include "output/XlsxWriter.h"
#include "reading/LogScanner.h"
#include "tests/support/BatchRun.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/XlsxSheet.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/FrameCalls.h"
#include <clocale>
#include <csignal>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kSample = QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt");
const QByteArray kOld = "the operator's own file\n";

// The CSV rows of `lines`, numbered from 1, from the batch decoder's writer.
QByteArray Csv(const QStringList& lines) {
    CsvWriter writer;
    QByteArray csv = QByteArray::fromStdString(CsvWriter::Header());
    std::vector<char> row(CsvWriter::kMaxRow);
    for (qsizetype i = 0; i < lines.size(); ++i)
        csv.append(row.data(),
                   writer.AppendRow(row.data(), static_cast<std::uint64_t>(i + 1), lines[i]) - row.data());
    return csv;
}

QStringList SampleFrames() {
    QFile log(kSample);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList lines;
    LogScanner().Scan(log, FrameCalls([&](QStringView line) { lines << line.toString(); }).AsSink());
    return lines;
}

QString WriteSheet(const QString& path, const QStringList& lines,
                   std::uint32_t maxRows = XlsxWriter::kMaxRows) {
    XlsxWriter writer(path, {.origins = false}, maxRows);
    for (qsizetype i = 0; i < lines.size(); ++i) writer.Add(static_cast<std::uint64_t>(i + 1), lines[i]);
    return writer.Finish();
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(XlsxExportTest, SampleLogMatchesItsCsv) {
    QTemporaryDir dir;
    const QStringList frames = SampleFrames();
    ASSERT_EQ(frames.size(), 12);
    ASSERT_EQ(WriteSheet(dir.filePath("pass1.xlsx"), frames), "");
    const XlsxSheet sheet(dir.filePath("pass1.xlsx"));
    ASSERT_TRUE(sheet.Valid());
    ExpectSheetMatchesCsv(sheet, Csv(frames));
    EXPECT_EQ(Entries(dir.path()), QStringList{"pass1.xlsx"});
}

// The window's application object takes LC_NUMERIC from the environment; a
// locale with a decimal comma must not reach the numbers of the workbook,
// whose file format knows only ".". The locale is made here with localedef.
TEST(XlsxExportTest, DecimalCommaLocaleLeavesTheNumbers) {
    QTemporaryDir locales;
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty()) GTEST_SKIP() << "no localedef to make a locale with a decimal comma";
    QProcess make;
    make.start(localedef, {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    if (!make.waitForFinished(60000) || make.exitCode() != 0)
        GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here: "
                     << make.readAllStandardError().toStdString();
    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && *std::localeconv()->decimal_point == ',';
    QTemporaryDir dir;
    const QStringList frames = SampleFrames();
    const QString written = comma ? WriteSheet(dir.filePath("pass1.xlsx"), frames) : QString();
    std::setlocale(LC_NUMERIC, before.c_str());
    if (oldPath.isNull()) qunsetenv("LOCPATH");
    else qputenv("LOCPATH", oldPath);
    if (!comma) GTEST_SKIP() << "the locale made gives no decimal comma";

    ASSERT_EQ(written, "");
    ExpectSheetMatchesCsv(XlsxSheet(dir.filePath("pass1.xlsx")), Csv(frames));
}

// Raw texts that a spreadsheet reads as numbers from a CSV stay text.
struct RawTextCase {
    const char* name;
    const char* uplink;
    const char* status;
};

class XlsxRawTextTest : public testing::TestWithParam<RawTextCase> {};

TEST_P(XlsxRawTextTest, StaysText) {
    QTemporaryDir dir;
    QString line = FrameLines::FrameWithStatus(7, QString::fromLatin1(GetParam().status));
    line.replace(14, 4, QString::fromLatin1(GetParam().uplink));
    ASSERT_EQ(WriteSheet(dir.filePath("raw.xlsx"), {line}), "");
    const XlsxSheet sheet(dir.filePath("raw.xlsx"));
    ASSERT_EQ(sheet.RowCount(), 2u);
    const QStringList header = sheet.Header();
    const auto cell = [&](const char* name) {
        return sheet.Row(1).at(static_cast<int>(header.indexOf(name)));
    };
    EXPECT_EQ(cell("uplink_command").type, "inlineStr");
    EXPECT_EQ(cell("uplink_command").text, GetParam().uplink);
    EXPECT_EQ(cell("status_word").type, "inlineStr");
    EXPECT_EQ(cell("status_word").text, GetParam().status);
    EXPECT_EQ(cell("frame_text").type, "inlineStr");
    EXPECT_EQ(
        cell("frame_text").text,
        QStringLiteral("ZORV 07 80 07 A0 B0 %1 %2 80 40 60 5A").arg(GetParam().uplink, GetParam().status));
    EXPECT_EQ(cell("frame").type, "");
    EXPECT_EQ(cell("frame").text, "1");
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsxRawTextTest,
                         testing::Values(RawTextCase{"Exponent", "1E05", "1E10"},
                                         RawTextCase{"LeadingZeros", "0010", "0001"},
                                         RawTextCase{"AllZeros", "0000", "0000"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames with origins: time_utc (a date-time number, empty where the log gives
// no time) and line come first, and frame is the origin's number.
TEST(XlsxExportTest, OriginsGiveTimeAndLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("followed.xlsx");
    XlsxWriter writer(path, {.origins = true});
    const FrameOrigin timed{12, 40, QDateTime(QDate(2026, 11, 30), QTime(21, 12, 6), Qt::UTC)};
    const FrameOrigin untimed{13, 44, {}};
    writer.Add(12, FrameLines::Frame(1), &timed);
    writer.Add(13, FrameLines::Frame(2), &untimed);
    ASSERT_EQ(writer.Finish(), "");

    const XlsxSheet sheet(path);
    ASSERT_EQ(sheet.RowCount(), 3u);
    const QStringList header = sheet.Header();
    EXPECT_EQ(header.mid(0, 4), (QStringList{"time_utc", "line", "frame", "s_meter_v"}));
    const XlsxCell& time = sheet.Row(1).at(0);
    EXPECT_EQ(time.type, "");
    EXPECT_EQ(sheet.NumberFormat(time.style), "yyyy-mm-dd hh:mm:ss");
    // Days since 1899-12-30, the spreadsheet's day 0, and the fraction of the day.
    const double days = QDate(1899, 12, 30).daysTo(QDate(2026, 11, 30)) + (21 * 3600 + 12 * 60 + 6) / 86400.0;
    EXPECT_NEAR(time.text.toDouble(), days, 1e-9);
    EXPECT_EQ(sheet.Row(1).at(1).text, "40");
    EXPECT_EQ(sheet.Row(1).at(2).text, "12");
    EXPECT_EQ(sheet.Row(2).count(0), 0u);
    EXPECT_EQ(sheet.Row(2).at(1).text, "44");
    EXPECT_EQ(sheet.Row(2).at(2).text, "13");
}

// Frames read from the archive, merged: time_utc, station, source, line,
// copies and disputed_fields lead, station, source and disputed fields as
// text cells, line and copies as numbers.
TEST(XlsxExportTest, ArchiveColumnsLead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.xlsx");
    XlsxWriter writer(path, {.archive = true, .merged = true});
    const FrameOrigin origin{3, 40, QDateTime(QDate(2026, 11, 30), QTime(21, 12, 6), Qt::UTC)};
    const QString source = QStringLiteral("/logs/pass \"one\", west.txt+listen");
    writer.Add({FrameLines::Frame(1), origin, {}, source, u"DL1AAA+OK2BBB", 2, u"battery_v status_word"});
    ASSERT_EQ(writer.Finish(), "");

    const XlsxSheet sheet(path);
    ASSERT_EQ(sheet.RowCount(), 2u);
    EXPECT_EQ(sheet.Header().mid(0, 8), (QStringList{"time_utc", "station", "source", "line", "copies",
                                                     "disputed_fields", "frame", "s_meter_v"}));
    const auto& row = sheet.Row(1);
    EXPECT_EQ(sheet.NumberFormat(row.at(0).style), "yyyy-mm-dd hh:mm:ss");
    // Columns 1 to 6: type ("" a number) and text.
    const std::vector<std::pair<QString, QString>> cells = {{"inlineStr", "DL1AAA+OK2BBB"},
                                                            {"inlineStr", source},
                                                            {"", "40"},
                                                            {"", "2"},
                                                            {"inlineStr", "battery_v status_word"},
                                                            {"", "3"}};
    for (std::size_t c = 0; c < cells.size(); ++c) {
        EXPECT_EQ(row.at(static_cast<int>(c + 1)).type, cells[c].first) << c + 1;
        EXPECT_EQ(row.at(static_cast<int>(c + 1)).text, cells[c].second) << c + 1;
    }
}

// doubtful_fields follows line in either lead, a text cell of the fields in
// doubt, and stays empty for a frame read without confidence.
struct DoubtLeadCase {
    const char* name;
    XlsxWriter::Lead lead;
    QStringList header;  // up to "frame"
};

class XlsxDoubtTest : public testing::TestWithParam<DoubtLeadCase> {};

TEST_P(XlsxDoubtTest, FollowsTheLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("doubt.xlsx");
    XlsxWriter::Lead lead = GetParam().lead;
    lead.doubtful = true;
    XlsxWriter writer(path, lead);
    const FrameOrigin origin{3, 40, QDateTime(QDate(2026, 11, 30), QTime(21, 12, 6), Qt::UTC)};
    const std::vector<float> doubted = DoubtConfidence::Doubting({3, 7});
    writer.Add({FrameLines::Frame(1), origin, doubted, u"pass1.wav", u"DL1AAA", 2, u"battery_v"});
    writer.Add({FrameLines::Frame(2), origin, {}, u"pass1.txt", u"DL1AAA", 1, u""});
    ASSERT_EQ(writer.Finish(), "");

    const XlsxSheet sheet(path);
    ASSERT_EQ(sheet.RowCount(), 3u);
    const QStringList& header = GetParam().header;
    EXPECT_EQ(sheet.Header().mid(0, header.size()), header);
    const int column = static_cast<int>(header.indexOf("doubtful_fields"));
    EXPECT_EQ(sheet.Row(1).at(column).type, "inlineStr");
    EXPECT_EQ(sheet.Row(1).at(column).text, "3 7");
    EXPECT_EQ(sheet.Row(2).count(column), 0u);
    // The frame number stands where the header says, after the lead.
    EXPECT_EQ(sheet.Row(1).at(static_cast<int>(header.indexOf("frame"))).text, "3");
}

INSTANTIATE_TEST_SUITE_P(
    Leads, XlsxDoubtTest,
    testing::Values(
        DoubtLeadCase{"Origins", {.origins = true}, {"time_utc", "line", "doubtful_fields", "frame"}},
        DoubtLeadCase{"Archive",
                      {.archive = true},
                      {"time_utc", "station", "source", "line", "doubtful_fields", "frame"}},
        DoubtLeadCase{"Merged",
                      {.archive = true, .merged = true},
                      {"time_utc", "station", "source", "line", "doubtful_fields", "copies",
                       "disputed_fields", "frame"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a lead there is no line to follow: no column.
TEST(XlsxExportTest, NoDoubtColumnWithoutLead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.xlsx");
    XlsxWriter writer(path, {.doubtful = true});
    const FrameOrigin origin{1, 0, {}};
    writer.Add({FrameLines::Frame(1), origin, DoubtConfidence::Doubting({3})});
    ASSERT_EQ(writer.Finish(), "");
    EXPECT_EQ(XlsxSheet(path).Header().mid(0, 2), (QStringList{"frame", "s_meter_v"}));
}

// More frames than the worksheet's rows is an error, and nothing is written.
TEST(XlsxExportTest, TooManyFramesIsAnError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(kOld) == kOld.size());
    old.close();
    const QStringList frames = {FrameLines::Frame(1), FrameLines::Frame(2), FrameLines::Frame(3)};
    EXPECT_EQ(WriteSheet(path, frames, 3),
              "3 frames do not fit in a worksheet, which holds at most 2 below its header row");
    EXPECT_EQ(FileBytes(path), kOld);
    EXPECT_EQ(Entries(dir.path()), QStringList{"long.xlsx"});
    // One frame fewer fits exactly.
    EXPECT_EQ(WriteSheet(path, frames.mid(0, 2), 3), "");
    EXPECT_EQ(XlsxSheet(path).RowCount(), 3u);
}

// Runs `write` as a user that permissions apply to: this process unless it is
// root, else a child that has dropped to nobody. Gives what `write` returned.
QString AsPlainUser(const std::function<QString()>& write) {
    if (::geteuid() != 0) return write();
    int fds[2];
    if (::pipe(fds) != 0) return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const QByteArray reason = write().toUtf8();
        ::_exit(::write(fds[1], reason.constData(), static_cast<size_t>(reason.size())) == reason.size() ? 0
                                                                                                         : 4);
    }
    ::close(fds[1]);
    QByteArray reason;
    char buffer[256];
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(reason) : "<child failed>";
}

// A write that fails leaves the folder as it was: the old file's bytes and
// mode, no new or temporary file.
struct FailedWriteCase {
    const char* name;
    mode_t folderMode;
    mode_t oldFileMode;  // 0: no old file
    const char* reason;
};

class XlsxFailedWriteTest : public testing::TestWithParam<FailedWriteCase> {};

TEST_P(XlsxFailedWriteTest, LeavesTheFolderAsItWas) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("out");
    const QString path = folder + "/frames.xlsx";
    ASSERT_TRUE(QDir().mkdir(folder));
    if (GetParam().oldFileMode) {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(kOld) == kOld.size());
        old.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), GetParam().oldFileMode), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), GetParam().folderMode), 0);
    const QStringList before = Entries(folder);

    EXPECT_EQ(AsPlainUser([&] { return WriteSheet(path, SampleFrames()); }), GetParam().reason);
    EXPECT_EQ(Entries(folder), before);
    if (GetParam().oldFileMode) {
        EXPECT_EQ(FileBytes(path), kOld);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsxFailedWriteTest,
                         testing::Values(FailedWriteCase{"ReadOnlyOldFile", 0777, 0444, "Permission denied"},
                                         FailedWriteCase{"FolderNotWritable", 0555, 0, "Permission denied"},
                                         FailedWriteCase{"FolderNotWritableOldFileReadOnly", 0555, 0444,
                                                         "Permission denied"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XlsxExportTest, BatchOptionWritesTheCsvAsASheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pass1.xlsx");
    const BatchRun run = RunBatchDecoder({"--xlsx", path, kSample});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    ExpectSheetMatchesCsv(XlsxSheet(path), RunBatchDecoder({kSample}).out);

    const BatchRun one = RunBatchDecoder({"--frame", "5", "--xlsx=" + path, kSample});
    EXPECT_EQ(one.exitCode, 0);
    ExpectSheetMatchesCsv(XlsxSheet(path), RunBatchDecoder({"--frame", "5", kSample}).out);
}

// With --anywhere the sheet is the --anywhere CSV as a sheet (time and line
// first), and the near misses go to standard error as the CSV's do.
TEST(XlsxExportTest, BatchOptionFindsFramesAnywhere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fldigi.xlsx");
    const QString log = QStringLiteral(ZORV_SOURCE_DIR "/tests/data/real-logs/fldigi.txt");
    const BatchRun run = RunBatchDecoder({"--anywhere", "--xlsx", path, log});
    const BatchRun csv = RunBatchDecoder({"--anywhere", log});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, csv.err);
    const XlsxSheet sheet(path);
    EXPECT_EQ(sheet.Header().mid(0, 3), (QStringList{"time_utc", "line", "frame"}));
    EXPECT_EQ(sheet.RowCount(), static_cast<std::size_t>(csv.out.count('\n')));
}

// The log named as OUT is refused before anything is read or written.
TEST(XlsxExportTest, BatchOptionRefusesTheLogAsOutput) {
    QTemporaryDir dir;
    const QString log = dir.filePath("pass.txt");
    ASSERT_TRUE(QFile::copy(kSample, log));
    const QByteArray before = FileBytes(log);
    const BatchRun run = RunBatchDecoder({"--xlsx", dir.filePath("./pass.txt"), log});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "zorv1-decode: " + QFile::encodeName(dir.filePath("./pass.txt")) +
                           " is the log itself: the spreadsheet would replace it\n");
    EXPECT_EQ(FileBytes(log), before);
}

// A named pipe at OUT stays the pipe: refused with the reason, before the
// log is read, and nothing is left beside it.
TEST(XlsxExportTest, BatchOptionRefusesANodeThatIsNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("frames.xlsx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    const BatchRun run = RunBatchDecoder({"--xlsx", path, kSample});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "zorv1-decode: cannot write " + QFile::encodeName(path) +
                           ": Is a named pipe, not a regular file\n");
    struct stat node {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &node), 0);
    EXPECT_TRUE(S_ISFIFO(node.st_mode));
    EXPECT_EQ(Entries(dir.path()), QStringList{"frames.xlsx"});
}

// Ctrl+C, a kill or a closed terminal during --xlsx: the run ends with 130,
// the new file beside OUT is removed and OUT keeps its old bytes, whether the
// signal comes while the log is read (from a file or from a pipe that stays
// open) or while the finished workbook is written out.
struct InterruptCase {
    const char* name;
    int signal;
    bool fromPipe;
    bool whileWriting;  // once the new file holds bytes, not as soon as it exists
    friend void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }
};

class XlsxInterruptTest : public testing::TestWithParam<InterruptCase> {};

// The hidden entry the run is writing in `folder`, once it has at least
// `bytes` bytes, or "" when the run ends first or 20 s pass.
QString NewFileBeside(const QString& folder, qint64 bytes, const QProcess& run) {
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && run.state() == QProcess::Running) {
        for (const QString& name : QDir(folder).entryList({".zorv*"}, QDir::Files | QDir::Hidden)) {
            if (QFileInfo(folder + '/' + name).size() >= bytes) return name;
        }
        QThread::msleep(1);
    }
    return {};
}

TEST_P(XlsxInterruptTest, LeavesNothingOfTheRun) {
    const InterruptCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("frames.xlsx");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write(kOld) == kOld.size());
    old.close();
    // Long enough that reading it and writing its workbook take a while.
    const QString log = dir.filePath("pass.txt");
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::WriteOnly));
    for (int i = 0; i < 40000; ++i) logFile.write(FrameLines::Frame(i % 255 + 1).toLatin1() + "\n");
    logFile.close();
    const QStringList before = Entries(dir.path());

    QProcess run;
    run.start(QStringLiteral(ZORV_DECODE_BINARY),
              c.fromPipe ? QStringList{"--xlsx", path} : QStringList{"--xlsx", path, log});
    ASSERT_TRUE(run.waitForStarted());
    if (c.fromPipe) {
        // Some frames, and the pipe stays open.
        run.write(FileBytes(log).left(31 * 100));
        ASSERT_TRUE(run.waitForBytesWritten(20000));
    }
    const QString temporary = NewFileBeside(dir.path(), c.whileWriting ? 1 : 0, run);
    ASSERT_FALSE(temporary.isEmpty()) << "the run ended before its new file could be seen";
    ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), c.signal), 0);
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 130);
    EXPECT_EQ(run.readAllStandardError(),
              "zorv1-decode: interrupted: " + QFile::encodeName(path) + " not written\n");
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(FileBytes(path), kOld);
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsxInterruptTest,
                         testing::Values(InterruptCase{"InterruptWhileReading", SIGINT, false, false},
                                         InterruptCase{"TerminateWhileWriting", SIGTERM, false, true},
                                         InterruptCase{"HangUpWhilePipeWaits", SIGHUP, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    QStringList args;
    const char* message;
};

class XlsxUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(XlsxUsageTest, IsRefused) {
    const BatchRun run = RunBatchDecoder(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(QByteArray("zorv1-decode: ") + GetParam().message + "\n"))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxUsageTest,
    testing::Values(
        UsageCase{"MissingName", {"--xlsx"}, "--xlsx needs the name of the file to write"},
        UsageCase{"EmptyName", {"--xlsx="}, "--xlsx needs the name of the file to write"},
        UsageCase{"WithReport", {"--report", "--xlsx", "a.xlsx"}, "--report and --xlsx exclude each other"},
        UsageCase{
            "WithFollow", {"--xlsx", "a.xlsx", "--follow", "log"}, "--xlsx and --follow exclude each other"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
