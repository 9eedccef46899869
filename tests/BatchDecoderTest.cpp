// Runs the real zorv1-decode binary and compares its output byte for byte.
#include "reading/ScanAhead.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FrameLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/XlsxSheet.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The real binary through the shared runner.
using Result = BatchRun;
// Forwards to the shared runner. Every test that passes no FILE relies on `input` reaching the
// decoder as its standard input, and each result carries exitCode, out and err.
Result Decode(const QStringList& args, const QByteArray& input = {}) { return RunBatchDecoder(args, input); }

// Reads a file named relative to the source tree. A failed open is recorded as a test failure
// naming the file, and the test goes on with whatever readAll gives for the unopened file.
QByteArray Fixture(const QString& name) {
    QFile file(QStringLiteral(ZORV_SOURCE_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The CSV header that opens every CSV output, 24 columns ending with frame_text. Expectations use
// it as a prefix, and kOriginHeader puts time_utc and line in front of it for --anywhere and
// --json.
const QByteArray kHeader =
    "frame,s_meter_v,battery_v,battery_ma,bus33_v,solar_v,uplink_command,status_word,"
    "sun_threshold,sun_status,temp_eps_c,temp_comm_c,fm_transmitter_power,protocol,"
    "operation_mode,memory_status,packet_interval,sensor_flag,antenna_flag,paddle_flag,"
    "sun_sensor_power,sun_sensor_mode,sun_sensor_threshold,frame_text\n";

// The eleven cells from fm_transmitter_power through sun_sensor_threshold that the quoting tests
// expect for frames whose later fields are all zeros. It is a macro so that it joins the
// surrounding literals by string-literal concatenation inside endsWith.
#define kZeroStatus "OFF,AX.25,TNC MONITOR,NO ACCESS,2 sec,ACQUIRING,NOT EXPANDED,NOT YET,OFF,MANUAL,0"

// The expected CSV comes from tests/data/make_expected_csv.py, an independent
// decoder of the same log.
TEST(BatchDecoderTest, SampleLogAsCsv) {
    const QByteArray expected = Fixture("tests/data/pass1.csv");
    // The log is given as FILE with no format option, so this checks that CSV is the default
    // output.
    const Result file = Decode({ZORV_SOURCE_DIR "/samples/pass1.txt"});
    EXPECT_EQ(file.exitCode, 0);
    EXPECT_EQ(file.out, expected);
    // A clean sample produces no near-miss messages on standard error.
    EXPECT_TRUE(file.err.isEmpty());
    // The UTF-8, LF-only copy of the same pass, through standard input.
    const Result piped = Decode({"--csv", "-"}, Fixture("samples/pass1-utf8.txt"));
    // The piped copy must give byte-identical CSV, so encoding and line endings do not change a
    // row.
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, expected);
}

TEST(BatchDecoderTest, WorkedRecordRow) {
    // A lower-case, spaced frame whose uplink field is four two-byte UTF-8 slashed O characters.
    // The row reads them as 0000, and frame_text comes back upper-cased with single spaces.
    const Result run = Decode({}, "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c 80 00 5e 60\n");
    // Numbers are written at full double precision, for example 41.007000000000005, so any change
    // in how values are printed shows up here.
    EXPECT_EQ(run.out, kHeader + "1,1.9821176470588238,4.980705882352942,116.29247058823528,"
                                 "4.142117647058823,4.523294117647059,0000,1A2C,128,0,41.2774,"
                                 "41.007000000000005,OFF,AX.25,NO MONITOR,WRITE,3 sec,ACQUIRING,"
                                 "COMPLETE,NOT YET,ON,AUTO,0,"
                                 "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\n");
}

TEST(BatchDecoderTest, QuotesTextsThatNeedIt) {
    // The 26 characters after ZORV split so that the uplink field is `,"AB`. Both that cell and
    // frame_text then hold a comma and a quote, so each is wrapped in quotes with its inner quote
    // doubled. The zero bytes give battery_ma 345.1 and temperatures 84.132 and 86.607.
    const Result run = Decode({}, "ZORV0000000000,\"AB000000000000\n");
    EXPECT_TRUE(run.out.endsWith(",\",\"\"AB\",0000,0,0,84.132,86.607," kZeroStatus
                                 ",\"ZORV 00 00 00 00 00 ,\"\"AB 0000 00 00 00 00\"\n"))
        << run.out.toStdString();
    // The first two fields hold a comma and a quote. Their number cells come out as 0, while
    // frame_text keeps them and so is quoted. The leading "\n1," makes the check cover the whole
    // row, not just its tail.
    const Result inNumbers = Decode({}, "ZORV,5\"00000000000000000000000\n");
    EXPECT_TRUE(inNumbers.out.endsWith("\n1,0,0,345.1,0,0,0000,0000,0,0,84.132,86.607," kZeroStatus ","
                                       "\"ZORV ,5 \"\"0 00 00 00 0000 0000 00 00 00 00\"\n"))
        << inNumbers.out.toStdString();
}

// No 200-frame cap here; --frame picks one by its 1-based number.
TEST(BatchDecoderTest, FrameSelection) {
    // Builds 250 frames whose first field is n's low byte as two hex digits. For example, n = 10
    // gives number(266, 16) = "10a", and right(2) keeps "0a"; 24 zeros fill the remaining fields.
    QByteArray log;
    for (int n = 0; n < 250; ++n)
        log += "ZORV" + QByteArray::number(n % 256 + 256, 16).right(2) + QByteArray(24, '0') + "\r\n";
    const Result all = Decode({}, log);
    // Header plus 250 rows gives 251 newlines, which shows no frame limit applies in batch mode.
    EXPECT_EQ(all.out.count('\n'), 251);
    const Result last = Decode({"--frame", "250"}, log);
    EXPECT_TRUE(last.out.startsWith(kHeader));
    // Frames are numbered from 1, so frame 250 is the last one written.
    EXPECT_TRUE(last.out.mid(kHeader.size()).startsWith("250,"));
    // --frame yields the header and exactly one row.
    EXPECT_EQ(last.out.count('\n'), 2);
    // 251 is one past the last frame, 18446744073709551616 is 2^64 (one past the 64-bit unsigned
    // range), and the third value is far larger. Each must parse as a number beyond the log rather
    // than a usage error, giving exit 0 and the header alone.
    for (const char* beyond : {"251", "18446744073709551616", "99999999999999999999999999"}) {
        const Result none = Decode({"--frame", beyond}, log);
        EXPECT_EQ(none.exitCode, 0) << beyond;
        EXPECT_EQ(none.out, kHeader) << beyond;
    }
}

// Reads the decoder's standard output until it holds `size` bytes, the
// decoder has ended, or 20 s have passed.
QByteArray ReadAtLeast(QProcess& process, qsizetype size) {
    // May return fewer bytes than asked if the decoder ends or the deadline passes. It may also
    // return more if one chunk carries them, which the callers' equality checks then report as a
    // mismatch.
    QByteArray got;
    QDeadlineTimer deadline(20000);
    // A size of 0 returns an empty array at once, which the live test relies on for outputs that
    // have no header.
    while (got.size() < size && !deadline.hasExpired()) {
        // Takes whatever is already buffered before waiting, so bytes that came in with an earlier
        // wait are not missed.
        got += process.readAllStandardOutput();
        if (got.size() >= size) break;
        // waitForReadyRead fails both on timeout and on exit. Only when the process is no longer
        // running is this the end; a timeout just loops back to the deadline check. remainingTime
        // is at most 20000 ms, so the cast to int does not overflow.
        if (!process.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
            process.state() == QProcess::NotRunning) {
            // Collects the last bytes written before the decoder exited.
            got += process.readAllStandardOutput();
            break;
        }
    }
    return got;
}

// What the decoder writes for `log` read from a regular file.
QByteArray FromFile(const QStringList& options, const QByteArray& log) {
    // The temporary directory lives until the function returns, which is after the decoder has
    // finished reading the file.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("pass.txt")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(log) == log.size());
    // Closing before the run makes sure every byte is on disk when the decoder opens the file.
    file.close();
    // The file name goes last, after all options, as the FILE operand.
    const Result run = Decode(options + QStringList{file.fileName()});
    EXPECT_EQ(run.exitCode, 0);
    return run.out;
}

// A writer that keeps the decoder's input open: its standard input, or a named
// pipe given as FILE.
class LiveWriter {
public:
    // Builds a decoder run whose input stays open until Close. With namedPipe, a FIFO in a private
    // temporary directory is passed as FILE; otherwise the test writes to the process's standard
    // input.
    LiveWriter(QStringList options, bool namedPipe) {
        if (namedPipe) {
            fifo_ = dir_.filePath(QStringLiteral("live.txt"));
            // Mode 0600 gives only the test's user access to the FIFO. A failed mkfifo is reported
            // but does not stop construction.
            EXPECT_EQ(mkfifo(QFile::encodeName(fifo_).constData(), 0600), 0);
            options << fifo_;
        }
        // The FIFO must exist before the decoder starts, because the decoder opens FILE by name.
        process.start(QStringLiteral(ZORV_DECODE_BINARY), options);
        EXPECT_TRUE(process.waitForStarted());
        if (namedPipe) {
            pipe_.setFileName(fifo_);
            // Opening a FIFO for writing blocks until the decoder opens it for reading. Unbuffered
            // makes each Write reach the pipe at once instead of waiting in a QFile buffer.
            EXPECT_TRUE(pipe_.open(QIODevice::WriteOnly | QIODevice::Unbuffered));  // waits for the reader
        }
    }
    // Sends bytes without ending the input, so the decoder must produce its output from the lines
    // alone.
    void Write(const QByteArray& bytes) {
        if (pipe_.isOpen()) {
            EXPECT_EQ(pipe_.write(bytes), bytes.size());
        } else {
            // QProcess queues the bytes; waitForBytesWritten pushes them into the pipe before the
            // test starts reading output.
            process.write(bytes);
            EXPECT_TRUE(process.waitForBytesWritten(20000));
        }
    }
    // Closing the FIFO's only writer or the process's write channel gives the decoder end of
    // input.
    void Close() {
        if (pipe_.isOpen()) pipe_.close();
        else process.closeWriteChannel();
    }

    // Public so the tests can read output, state and exit code directly.
    QProcess process;

private:
    // Constructed before fifo_ and pipe_, so the directory exists when the constructor body runs.
    // Destroyed after pipe_, so the FIFO is closed before the directory is removed.
    QTemporaryDir dir_;
    QString fifo_;
    QFile pipe_;
};

// One live-input case: its options and whether the input is a named FIFO or standard input.
struct LiveCase {
    const char* name;
    QStringList options;
    bool namedPipe;
    // Lets gtest print the case by its name instead of raw bytes.
    friend void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }
};

class BatchLiveTest : public testing::TestWithParam<LiveCase> {};

// `tail -f pass.txt | zorv1-decode`: the header at once and each frame's
// output as soon as its line has ended, while the input stays open; in all,
// the same bytes as from a file.
TEST_P(BatchLiveTest, OutputAsFramesCome) {
    // The first chunk starts with a noise line before a lower-case frame. The second ends with a
    // lone carriage return, which must end the line even though no line feed ever follows.
    const QByteArray lines[] = {"noise\r\nzorv 9c c4 50 a3 b2 0000 1a2c 80 00 5e 60\r\n",
                                "ZORV123456789ABCDEF0123456789A\r"};
    const QStringList& options = GetParam().options;
    // The outputs of the same options for an empty file, the first chunk and both chunks. These
    // are the reference for each step of the live run.
    const QByteArray none = FromFile(options, {});
    const QByteArray first = FromFile(options, lines[0]);
    const QByteArray both = FromFile(options, lines[0] + lines[1]);
    // Each step's output must extend the previous one, so the live output can be checked piece by
    // piece with mid().
    ASSERT_TRUE(both.startsWith(first) && first.startsWith(none) && both.size() > first.size());

    LiveWriter live(options, GetParam().namedPipe);
    // For outputs with no header, none is empty and this returns at once.
    EXPECT_EQ(ReadAtLeast(live.process, none.size()), none);
    live.Write(lines[0]);
    // After the first chunk, exactly the first frame's output must arrive while the input is still
    // open.
    EXPECT_EQ(ReadAtLeast(live.process, first.size() - none.size()), first.mid(none.size()));
    live.Write(lines[1]);
    EXPECT_EQ(ReadAtLeast(live.process, both.size() - first.size()), both.mid(first.size()));
    // The decoder is still waiting for input, so the output above came before end of input rather
    // than at exit.
    EXPECT_EQ(live.process.state(), QProcess::Running);
    live.Close();
    EXPECT_TRUE(live.process.waitForFinished(20000));
    EXPECT_EQ(live.process.exitCode(), 0);
    // Closing the input adds nothing: everything was already written when each line ended.
    EXPECT_TRUE(live.process.readAllStandardOutput().isEmpty());
}

// The lambda names each test after its case, so failures identify the option set.
INSTANTIATE_TEST_SUITE_P(Cases, BatchLiveTest,
                         testing::Values(LiveCase{"StandardInputCsv", {}, false},
                                         LiveCase{"StandardInputReport", {"--report"}, false},
                                         LiveCase{"NamedPipeCsv", {"--csv"}, true},
                                         LiveCase{"StandardInputJson", {"--json"}, false},
                                         LiveCase{"AnywhereCsv", {"--anywhere"}, false},
                                         LiveCase{"AnywhereJsonNamedPipe", {"--anywhere", "--json"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --frame N reads no further than frame N: the decoder ends with its row
// although the input stays open and more frames wait in it.
TEST(BatchDecoderTest, FrameStopsReading) {
    // Three frames whose first fields are 11, 22 and 33, so frame 2 is recognizable by "22" in its
    // frame_text.
    QByteArray log;
    for (const char* field : {"11", "22", "33"})
        log += "ZORV" + QByteArray(field) + QByteArray(24, '0') + "\n";
    // The reference output comes from a regular file, where end of input comes naturally.
    const QByteArray expected = FromFile({"--frame", "2"}, log);
    // The CSV holds the header and then only frame 2's row.
    ASSERT_TRUE(expected.startsWith(kHeader + "2,"));
    ASSERT_TRUE(expected.endsWith(",ZORV 22 00 00 00 00 0000 0000 00 00 00 00\n"));
    for (const bool namedPipe : {false, true}) {
        LiveWriter live({"--frame", "2"}, namedPipe);
        live.Write(log);
        // The input is never closed before this, so finishing proves the decoder stops reading
        // after frame 2 rather than waiting for end of input.
        EXPECT_TRUE(live.process.waitForFinished(20000)) << "named pipe: " << namedPipe;
        EXPECT_EQ(live.process.exitCode(), 0);
        EXPECT_EQ(live.process.readAllStandardOutput(), expected);
        // Close runs only after the decoder has exited; it just releases the writer's end.
        live.Close();
    }
}

// One output format for the --frame stop check: its options and whether the result is a workbook
// file.
struct FrameStopCase {
    const char* name;
    QStringList options;
    bool workbook;  // --xlsx into a file, the output compared as a sheet
    friend void PrintTo(const FrameStopCase& c, std::ostream* os) { *os << c.name; }
};

class BatchFrameStopTest : public testing::TestWithParam<FrameStopCase> {};

// Every output and both rules stop at frame N as the CSV does above: the
// decoder ends while the input stays open, with frame N alone, the output
// of the same log read from a file.
TEST_P(BatchFrameStopTest, EveryOutputStopsAtFrameN) {
    QByteArray log;
    for (const char* field : {"11", "22", "33"})
        log += "ZORV" + QByteArray(field) + QByteArray(24, '0') + "\n";
    // --frame 2 goes after the format options, so every case asks for the second frame.
    const QStringList options = GetParam().options + QStringList{"--frame", "2"};
    // For workbook cases this is CSV, because --xlsx is added only for the live run below; the
    // sheet is then compared with it.
    const QByteArray expected = FromFile(options, log);
    if (!GetParam().workbook) {
        // Frame 2's text appears exactly once in the text outputs, and neither neighbour appears
        // at all.
        EXPECT_EQ(expected.count("ZORV 22 00 00 00 00 0000 0000 00 00 00 00"), 1) << expected.toStdString();
        EXPECT_FALSE(expected.contains("ZORV 11") || expected.contains("ZORV 33")) << expected.toStdString();
    }
    for (const bool namedPipe : {false, true}) {
        // A fresh directory for each input kind, so the second run cannot read the first run's
        // workbook.
        QTemporaryDir dir;
        const QString workbook = dir.filePath(QStringLiteral("frames.xlsx"));
        LiveWriter live(GetParam().workbook ? options + QStringList{"--xlsx", workbook} : options, namedPipe);
        live.Write(log);
        EXPECT_TRUE(live.process.waitForFinished(20000)) << "named pipe: " << namedPipe;
        EXPECT_EQ(live.process.exitCode(), 0);
        if (GetParam().workbook) {
            // With --xlsx the output goes to the file, so standard output stays empty.
            EXPECT_TRUE(live.process.readAllStandardOutput().isEmpty());
            ExpectSheetMatchesCsv(XlsxSheet(workbook), expected);
        } else {
            EXPECT_EQ(live.process.readAllStandardOutput(), expected);
        }
        // Close runs only after the decoder has exited.
        live.Close();
    }
}

// Covers every output with both the plain rule and --anywhere, so each combination must stop at
// frame N.
INSTANTIATE_TEST_SUITE_P(Outputs, BatchFrameStopTest,
                         testing::Values(FrameStopCase{"Json", {"--json"}, false},
                                         FrameStopCase{"Report", {"--report"}, false},
                                         FrameStopCase{"Workbook", {}, true},
                                         FrameStopCase{"AnywhereCsv", {"--anywhere"}, false},
                                         FrameStopCase{"AnywhereJson", {"--anywhere", "--json"}, false},
                                         FrameStopCase{"AnywhereReport", {"--anywhere", "--report"}, false},
                                         FrameStopCase{"AnywhereWorkbook", {"--anywhere"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A regular file is scanned on a second thread and handed over in batches; a
// pipe is read on one thread. Both give the same bytes, over many batches
// (the last one part full) and with lines that need the slow paths: a slashed
// O, a lower-case frame and a Windows-1252 line.
TEST(BatchDecoderTest, FileReadAheadGivesThePipesOutput) {
    // More batches than are ever in flight, so the reading thread waits for
    // the writing one too.
    const int frames = ScanAhead::kBatchFrames * (ScanAhead::kBatches + 1) + 123;
    // The log alternates a noise line carrying the index with a frame line, both ending in CRLF.
    QByteArray log;
    for (int i = 0; i < frames; ++i) {
        log += "qsb 599 ";
        log += QByteArray::number(i) + "\r\n";
        // The argument to FrameLines::Frame varies with i, and the offset is 0 only when i is a
        // multiple of 7. The exact text comes from FrameLines.
        log += FrameLines::Frame(i % 256 + (i % 7 == 0 ? 0 : 1)).toLatin1() + "\r\n";
        // Once per thousand frames, at i % 1000 == 3, a lower-case UTF-8 frame with slashed O
        // characters and a bare LF ending is added.
        if (i % 1000 == 3) log += "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c 80 00 5e 60\n";
        // Next, at i % 1000 == 4, the same frame in Windows-1252 bytes ending in a lone CR is
        // added.
        if (i % 1000 == 4) log += "ZORV 9C C4 50 A3 B2 \xD8\xD8\xD8\xD8 1A2C 80 00 5E 60\r";
    }
    // Both CSV and report must match between the file path, which reads ahead, and the pipe path,
    // which is read on one thread.
    for (const QString& format : {QStringLiteral("--csv"), QStringLiteral("--report")}) {
        const QByteArray fromFile = FromFile({format}, log);
        // "-" names standard input explicitly, so the same log goes through the pipe reader.
        const Result piped = Decode({format, "-"}, log);
        ASSERT_EQ(piped.exitCode, 0);
        EXPECT_EQ(fromFile, piped.out) << format.toStdString();
    }
    // Header, one row per generated frame, and two extra frames per thousand-frame block. For
    // example, 2500 frames would give 1 + 2500 + 2 × 3 lines. The formula assumes the last,
    // partial block reaches i % 1000 == 4.
    EXPECT_EQ(FromFile({"--csv"}, log).count('\n'), 1 + frames + 2 * (frames / 1000 + 1));
}

// The report block of the worked example frame, as the window's info file holds it.
const QByteArray kWorkedReport =
    "ZORV 12 34 56 78 9A BCDE F012 34 56 78 9A\r\n"
    "---------------------------------------------------------------------------\r\n"
    "RX S-Meter            : 0.23 V    |  FM Transmitter Power  : OFF\r\n"
    "Battery Voltage       : 1.32 V    |  Protocol              : SRLL\r\n"
    "Battery Current       : 99.13 mA  |  Operation Mode        : TNC MONITOR\r\n"
    "3.3V Bus Voltage      : 3.05 V    |  Memory Status         : READ\r\n"
    "Solar Cell Voltage    : 3.91 V    |  Packet Interval       : 2 sec\r\n"
    "Uplink Command        : BCDE      |  Sensor Flag           : ACQUIRING\r\n"
    "Status                : F012      |  Antenna Flag          : NOT EXPANDED\r\n"
    "Sun Sensor Threshold  : 52        |  Paddle Flag           : NOT YET\r\n"
    "Sun Sensor Status     : 86        |  Sun Sensor Power Flag : OFF\r\n"
    "Temp EPS Circuit      : 29.42 C   |  Sun Sensor Mode       : AUTO\r\n"
    "COMM Temp             : 13.46 C   |  Sun Sensor Threshold  : 1\r\n";

// Two frames: all F digits, then the lower-case worked example frame.
TEST(BatchDecoderTest, ReportBlocksBackToBack) {
    const QByteArray all = "ZORVFFFFFFFFFFFFFFFFFFFFFFFFFF\r\nzorv123456789abcdef0123456789a\r\n";
    const Result both = Decode({"--report"}, all);
    EXPECT_EQ(both.exitCode, 0);
    // The second block must match the worked report byte for byte, CRLF endings included.
    EXPECT_TRUE(both.out.endsWith(kWorkedReport));
    // Each block has 13 lines (frame, rule, 11 rows), and 2 × 13 = 26. So no blank or separator
    // line comes between blocks, and the report has no header.
    EXPECT_EQ(both.out.count("\r\n"), 26);
    // The all-F frame gives a negative battery current, and the one-space-narrower padding keeps
    // the column bar aligned.
    EXPECT_TRUE(
        both.out.contains("Battery Current       : -384.22 mA |  Operation Mode        : NO MONITOR\r\n"));
    const Result second = Decode({"--report", "--frame", "2"}, all);
    // --frame 2 keeps only the second block.
    EXPECT_EQ(second.out, kWorkedReport);
    // A frame number past the end gives empty output, because a report has no header.
    EXPECT_TRUE(Decode({"--report", "--frame", "3"}, all).out.isEmpty());
}

// The user's decimal separator, from the locale environment as the window reads it.
TEST(BatchDecoderTest, ReportWithDecimalComma) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_NUMERIC take precedence over LANG, so both are removed for the German LANG to
    // decide the decimal separator.
    env.remove("LC_ALL");
    env.remove("LC_NUMERIC");
    env.insert("LANG", "de_DE.UTF-8");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZORV_DECODE_BINARY), {"--report"});
    // The frame has no line ending; end of input must still end the line and decode it.
    process.write("ZORV123456789ABCDEF0123456789A");
    process.closeWriteChannel();
    // The wait is longer than elsewhere, since the whole run is waited for in one call.
    ASSERT_TRUE(process.waitForFinished(60000));
    QByteArray expected = kWorkedReport;
    // Every decimal value in the expected report gets a comma instead of a point; everything else
    // stays the same.
    for (const char* value : {"0.23", "1.32", "99.13", "3.05", "3.91", "29.42", "13.46"}) {
        expected.replace(value, QByteArray(value).replace('.', ','));
    }
    EXPECT_EQ(process.readAllStandardOutput(), expected);
    // The CSV stays with "." whatever the locale.
    process.start(QStringLiteral(ZORV_DECODE_BINARY), {"--csv"});
    process.write("ZORV123456789ABCDEF0123456789A");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    // This is the report's 0.23 V at full precision, still written with a point.
    EXPECT_TRUE(process.readAllStandardOutput().contains(",0.2287058823529412,"));
}

// One command line with the exit code it must give and how standard error must begin.
struct ExitCase {
    const char* name;
    QStringList args;
    int exitCode;
    const char* stderrStart;  // what standard error begins with
    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class BatchExitTest : public testing::TestWithParam<ExitCase> {};

// Runs the decoder with no input, so argument checks alone decide the result.
TEST_P(BatchExitTest, ExitCodeAndMessage) {
    const Result run = Decode(GetParam().args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(GetParam().stderrStart)) << run.err.toStdString();
    // Exit code 1 (a file or archive that cannot be read) must produce a single line on standard
    // error.
    if (GetParam().exitCode == 1) {
        EXPECT_EQ(run.err.count('\n'), 1);
    }
    // Exit code 2 (a usage error) must also show the usage line.
    if (GetParam().exitCode == 2) {
        EXPECT_TRUE(run.err.contains("usage: zorv1-decode"));
    }
}

// The cases cover empty input and --help (exit 0), unreadable files and archives (1), and option
// conflicts, bad values and misplaced options (2). Repeating the same output option is accepted.
// "--" ends the options, so the following "" is taken as an empty FILE.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchExitTest,
    testing::Values(
        ExitCase{"EmptyInput", {}, 0, ""}, ExitCase{"Help", {"--help"}, 0, ""},
        ExitCase{
            "MissingFile", {"/nonexistent/pass.txt"}, 1, "zorv1-decode: cannot read /nonexistent/pass.txt: "},
        ExitCase{"Folder", {"/"}, 1, "zorv1-decode: cannot read /: "},
        ExitCase{"FrameZero", {"--frame", "0"}, 2, "zorv1-decode: "},
        ExitCase{"FrameNegative", {"--frame", "-3"}, 2, "zorv1-decode: "},
        ExitCase{"FrameMissing", {"--frame"}, 2, "zorv1-decode: "},
        ExitCase{"UnknownOption", {"--xml"}, 2, "zorv1-decode: "},
        ExitCase{"TwoFiles", {"a", "b"}, 2, "zorv1-decode: "},
        ExitCase{"EmptyFileName", {""}, 2, "zorv1-decode: FILE is an empty name"},
        ExitCase{"EmptyFileNameAfterDashes", {"--csv", "--", ""}, 2, "zorv1-decode: FILE is an empty name"},
        ExitCase{"CsvAndReport", {"--csv", "--report"}, 2, "zorv1-decode: "},
        ExitCase{"CsvAndJson", {"--csv", "--json"}, 2, "zorv1-decode: --csv and --json exclude each other\n"},
        ExitCase{"JsonAndXlsx",
                 {"--json", "--xlsx", "a.xlsx"},
                 2,
                 "zorv1-decode: --json and --xlsx exclude each other\n"},
        ExitCase{"XlsxAndCsv",
                 {"--xlsx=a.xlsx", "--anywhere", "--csv"},
                 2,
                 "zorv1-decode: --xlsx and --csv exclude each other\n"},
        ExitCase{"SameOutputTwice", {"--json", "--json"}, 0, ""},
        ExitCase{"JsonAndReport", {"--json", "--anywhere", "--report"}, 2, "zorv1-decode: "},
        ExitCase{"AnywhereEmptyInput", {"--anywhere"}, 0, ""},
        ExitCase{
            "AnywhereMissingFile", {"--anywhere", "/nonexistent/pass.txt"}, 1, "zorv1-decode: cannot read "},
        ExitCase{"AudioMissingFile",
                 {"--audio", "/nonexistent/pass1.wav"},
                 1,
                 "zorv1-decode: /nonexistent/pass1.wav: No such file or directory"},
        ExitCase{"AudioEmptyName", {"--audio="}, 2, "zorv1-decode: --audio needs the recording"},
        ExitCase{"AudioStreamWithoutRate", {"--audio", "-"}, 2, "zorv1-decode: --audio - needs --rate"},
        ExitCase{"AudioRateZero", {"--audio", "-", "--rate", "0"}, 2, "zorv1-decode: --rate takes"},
        ExitCase{"AudioRateForFile", {"--audio", "pass1.wav", "--rate=8000"}, 2, "zorv1-decode: --rate and"},
        ExitCase{"RateWithoutAudio", {"--rate", "8000"}, 2, "zorv1-decode: --rate and --channels go with"},
        ExitCase{"AudioAndFile", {"--audio", "pass1.wav", "pass1.txt"}, 2, "zorv1-decode: --audio takes"},
        ExitCase{"DoubtfulFieldsWithoutLine",
                 {"--doubtful-fields", "pass1.txt"},
                 2,
                 "zorv1-decode: --doubtful-fields goes with --anywhere, --follow, --audio or --from-archive"},
        ExitCase{"DoubtfulFieldsWithReport",
                 {"--anywhere", "--doubtful-fields", "--report"},
                 2,
                 "zorv1-decode: --doubtful-fields adds a column, and --report has none\n"},
        ExitCase{"DoubtfulFieldsAnywhereEmptyInput", {"--anywhere", "--doubtful-fields"}, 0, ""},
        ExitCase{"MergeWithoutArchive",
                 {"--merge", "pass1.txt"},
                 2,
                 "zorv1-decode: --merge goes with --from-archive\n"},
        ExitCase{
            "AudioAndFollow", {"--follow", "--audio", "pass1.wav"}, 2, "zorv1-decode: --audio and --follow"},
        ExitCase{
            "ArchiveIsAFolder", {"--archive", "/", "pass.txt"}, 1, "zorv1-decode: cannot open archive /: "},
        ExitCase{"ArchiveServerAway",
                 {"--archive=postgresql://zorv:secret@/archive?host=/nonexistent", "pass.txt"},
                 1,
                 "zorv1-decode: cannot open archive postgresql://zorv@/archive?host=/nonexistent: "},
        ExitCase{"FromArchiveIsAFolder", {"--from-archive", "/"}, 1, "zorv1-decode: cannot open archive /: "},
        ExitCase{"ArchiveEmptyName", {"--archive="}, 2, "zorv1-decode: --archive needs the archive"},
        ExitCase{"ArchiveAndFromArchive",
                 {"--archive", "a.sqlite", "--from-archive", "a.sqlite"},
                 2,
                 "zorv1-decode: --archive and --from-archive exclude each other\n"},
        ExitCase{"FromArchiveWithFile",
                 {"--from-archive", "a.sqlite", "pass.txt"},
                 2,
                 "zorv1-decode: --from-archive reads the archive; no FILE"},
        ExitCase{"FromArchiveAndFollow",
                 {"--from-archive", "a.sqlite", "--follow"},
                 2,
                 "zorv1-decode: --from-archive and --follow exclude each other\n"},
        ExitCase{"SinceWithoutFromArchive",
                 {"--since", "2026-12-12", "pass.txt"},
                 2,
                 "zorv1-decode: --since, --until and --station go with --from-archive\n"},
        ExitCase{"SinceNoTime",
                 {"--from-archive", "a.sqlite", "--since", "yesterday"},
                 2,
                 "zorv1-decode: --since takes a UTC time"},
        ExitCase{"UntilNoDate",
                 {"--from-archive", "a.sqlite", "--until=2026-02-30"},
                 2,
                 "zorv1-decode: --until takes a UTC time"},
        ExitCase{"SinceAfterUntil",
                 {"--from-archive", "a.sqlite", "--since=2026-12-13T00:00:00+01:00", "--until",
                  "2026-12-12T22:59"},
                 2,
                 "zorv1-decode: --since is after --until"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Find anywhere (--anywhere) and JSON Lines (--json) ----------------------

const QByteArray kOriginHeader = "time_utc,line," + kHeader;

// The logs and what must come out of them, written by
// tests/data/real-logs/make_real_logs.py from what it put in.
class BatchAnywhereTest : public testing::TestWithParam<const char*> {};

// For example, RealLog("fldigi", "csv") gives "tests/data/real-logs/fldigi.csv", relative to the
// source tree as Fixture expects.
QString RealLog(const char* name, const char* extension) {
    return QStringLiteral("tests/data/real-logs/%1.%2").arg(QLatin1String(name), QLatin1String(extension));
}

// Near misses go to standard error, and these must match the log's .stderr fixture as exactly as
// the CSV does.
TEST_P(BatchAnywhereTest, CsvAndNearMisses) {
    const QByteArray csv = Fixture(RealLog(GetParam(), "csv"));
    const QByteArray nearMisses = Fixture(RealLog(GetParam(), "stderr"));
    // With --anywhere, the CSV starts with time_utc and line in front of the plain header.
    ASSERT_TRUE(csv.startsWith(kOriginHeader));
    const Result file =
        Decode({"--anywhere", QStringLiteral(ZORV_SOURCE_DIR "/") + RealLog(GetParam(), "txt")});
    EXPECT_EQ(file.exitCode, 0);
    EXPECT_EQ(file.out, csv);
    EXPECT_EQ(file.err, nearMisses);
    // Through a pipe, read as it comes.
    const Result piped = Decode({"--csv", "--anywhere"}, Fixture(RealLog(GetParam(), "txt")));
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, csv);
    EXPECT_EQ(piped.err, nearMisses);
}

// --doubtful-fields puts its column after line; a text log's reading is in
// doubt about nothing, so every cell of it is empty.
TEST_P(BatchAnywhereTest, DoubtfulFieldsOfATextLogAreEmpty) {
    // The CSV ends with a newline, so the last piece is empty. The loop's i + 1 bound leaves it
    // out, so joining keeps the trailing newline.
    QList<QByteArray> rows = Fixture(RealLog(GetParam(), "csv")).split('\n');
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        // time_utc and line hold no comma.
        const qsizetype afterLine = rows[i].indexOf(',', rows[i].indexOf(',') + 1) + 1;
        // The header row gets the column name; every data row gets an empty cell.
        rows[i].insert(afterLine, i == 0 ? "doubtful_fields," : ",");
    }
    const Result run = Decode({"--anywhere", "--doubtful-fields",
                               QStringLiteral(ZORV_SOURCE_DIR "/") + RealLog(GetParam(), "txt")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, rows.join('\n'));
    EXPECT_EQ(run.err, Fixture(RealLog(GetParam(), "stderr")));
}

// The CSV's cells, split at commas outside quotes.
QStringList CsvCells(const QString& line) {
    // Starts with one empty cell, so an empty line gives one empty cell and a trailing comma gives
    // an empty last cell.
    QStringList cells{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            // Inside quotes, a doubled quote stands for one literal quote and skips its partner.
            // Any other quote opens or closes the quoted part. For example, `a,"b,""c"` gives the
            // cells a and `b,"c`.
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                cells.last() += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            cells << QString();
        } else {
            cells.last() += c;
        }
    }
    return cells;
}

// Each JSON object holds the CSV row's cells under the CSV's column names, in
// the same order: texts as strings, numbers as numbers, an unknown time as null.
void ExpectJsonMatchesCsv(const QByteArray& json, const QByteArray& csv, const std::string& what) {
    // Both outputs end with a newline, so each split ends with an empty piece.
    const QList<QByteArray> objects = json.split('\n');
    const QList<QByteArray> rows = csv.split('\n');
    // The CSV has a header row and the JSON does not, so the CSV has one more piece than the JSON.
    ASSERT_EQ(objects.size() + 1, rows.size()) << what;  // no header
    // A plain split is enough, because the header holds no quoted cells.
    const QStringList columns = QString::fromUtf8(rows[0]).split(u',');
    // QJsonObject hands its keys back sorted, not in written order, so the order is checked on the
    // raw text with this pattern.
    static const QRegularExpression kKey(QStringLiteral("\"([a-z0-9_]+)\":"));
    for (qsizetype i = 1; i + 1 < rows.size(); ++i) {
        const QByteArray& text = objects[i - 1];
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << what << " " << text.toStdString();
        const QJsonObject object = document.object();
        const QStringList cells = CsvCells(QString::fromUtf8(rows[i]));
        ASSERT_EQ(cells.size(), columns.size()) << what;
        QStringList keys;
        for (const auto& match : kKey.globalMatch(QString::fromUtf8(text))) keys << match.captured(1);
        EXPECT_EQ(keys, columns) << what;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QJsonValue value = object.value(columns[c]);
            // An empty time_utc cell must be JSON null, not an empty string.
            if (columns[c] == u"time_utc" && cells[c].isEmpty()) {
                EXPECT_TRUE(value.isNull()) << what << " " << i;
            } else if (value.isDouble()) {
                bool number = false;
                EXPECT_EQ(value.toDouble(), cells[c].toDouble(&number))
                    << what << " " << columns[c].toStdString();
                EXPECT_TRUE(number) << what << " " << columns[c].toStdString();
            } else {
                // Any other value must be a string equal to the unquoted CSV cell.
                ASSERT_TRUE(value.isString()) << what << " " << columns[c].toStdString();
                EXPECT_EQ(value.toString(), cells[c]) << what << " " << columns[c].toStdString();
            }
        }
    }
    // The JSON ends with a newline after its last object.
    EXPECT_TRUE(objects.last().isEmpty()) << what;
}

TEST_P(BatchAnywhereTest, JsonAsTheCsv) {
    const QString log = QStringLiteral(ZORV_SOURCE_DIR "/") + RealLog(GetParam(), "txt");
    const Result json = Decode({"--anywhere", "--json", log});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.err, Fixture(RealLog(GetParam(), "stderr")));
    ExpectJsonMatchesCsv(json.out, Fixture(RealLog(GetParam(), "csv")), GetParam());
}

// gtest names may not contain '-', so "wrapped-40" becomes "wrapped40".
INSTANTIATE_TEST_SUITE_P(RealLogs, BatchAnywhereTest,
                         testing::Values("fldigi", "wrapped-40", "wrapped-64", "copy-errors", "mixed-times"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

// Without --anywhere, the JSON objects have the plain rule's frames, the line
// each stands on and no time.
TEST(BatchDecoderTest, JsonOfThePlainRule) {
    const QString log = QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt");
    const Result json = Decode({"--json", log});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.err.isEmpty());
    // The plain CSV with the lines of pass1.txt's frames in front.
    const QList<QByteArray> rows = Fixture("tests/data/pass1.csv").split('\n');
    // The line numbers in pass1.txt where its twelve frames stand, in order.
    const int lines[] = {7, 9, 13, 15, 20, 22, 25, 27, 29, 33, 37, 41};
    // The header, twelve rows and the empty piece after the final newline make fourteen.
    ASSERT_EQ(rows.size(), 14);
    QByteArray csv = "time_utc,line," + rows[0] + "\n";
    // Each row gets an empty time_utc, since the plain rule finds no time, and then its line
    // number.
    for (int i = 0; i < 12; ++i) csv += "," + QByteArray::number(lines[i]) + "," + rows[i + 1] + "\n";
    ExpectJsonMatchesCsv(json.out, csv, "pass1");
    // The UTF-8, LF-only copy through standard input must give the same objects, line numbers
    // included.
    EXPECT_EQ(Decode({"--json"}, Fixture("samples/pass1-utf8.txt")).out, json.out);
}

TEST(BatchDecoderTest, JsonWorkedRecord) {
    const Result run = Decode(
        {"--json"}, "noise\r\nzorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c 80 00 5e 60\n");
    // Cells keep their CSV types: numbers stay numbers, while the hex words and
    // sun_sensor_threshold are strings.
    EXPECT_EQ(
        run.out,
        "{\"time_utc\":null,\"line\":2,\"frame\":1,\"s_meter_v\":1.9821176470588238,"
        "\"battery_v\":4.980705882352942,\"battery_ma\":116.29247058823528,\"bus33_v\":4.142117647058823,"
        "\"solar_v\":4.523294117647059,\"uplink_command\":\"0000\",\"status_word\":\"1A2C\","
        "\"sun_threshold\":128,\"sun_status\":0,\"temp_eps_c\":41.2774,\"temp_comm_c\":41.007000000000005,"
        "\"fm_transmitter_power\":\"OFF\",\"protocol\":\"AX.25\",\"operation_mode\":\"NO MONITOR\","
        "\"memory_status\":\"WRITE\",\"packet_interval\":\"3 sec\",\"sensor_flag\":\"ACQUIRING\","
        "\"antenna_flag\":\"COMPLETE\",\"paddle_flag\":\"NOT YET\",\"sun_sensor_power\":\"ON\","
        "\"sun_sensor_mode\":\"AUTO\",\"sun_sensor_threshold\":\"0\","
        "\"frame_text\":\"ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\"}\n");
    // With --anywhere, a leading UTC time stamp fills time_utc. There is no line ending here, and
    // end of input still ends the line.
    const Result stamped =
        Decode({"--json", "--anywhere"}, "2026-12-12T22:41:07.25Z ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");
    // The time is written with three fraction digits, so .25 becomes .250.
    EXPECT_TRUE(stamped.out.startsWith("{\"time_utc\":\"2026-12-12T22:41:07.250Z\",\"line\":1,\"frame\":1,"));
}

// Quotes, backslashes and control characters of a frame are escaped; the
// object stays valid JSON and gives the texts back.
TEST(BatchDecoderTest, JsonEscapes) {
    // The 26 characters after ZORV form the fields `"\`, the two control bytes, and a tab with a
    // two-byte UTF-8 letter, followed by zeros.
    const QByteArray line = "ZORV\"\\\x01\x1F\t\xC3\xA4" + QByteArray(20, '0') + "\n";
    const Result run = Decode({"--json"}, line);
    EXPECT_TRUE(run.out.contains("\"uplink_command\":\"0000\""));
    EXPECT_TRUE(run.out.contains("\"frame_text\":\"ZORV \\\"\\\\ \\u0001\\u001f \\u0009\xC3\x84 00 00 "))
        << run.out.toStdString();
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(run.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    // Parsing the escapes gives back the exact upper-cased frame text.
    EXPECT_EQ(object.value("frame_text").toString(),
              QString::fromUtf8("ZORV \"\\ \x01\x1F \t\xC3\x84 00 00 0000 0000 00 00 00 00"));
}

// --report and --frame with --anywhere: the frames found, numbered as found;
// near misses up to where reading stops.
TEST(BatchDecoderTest, AnywhereWithReportAndFrame) {
    const QString log = QStringLiteral(ZORV_SOURCE_DIR "/tests/data/real-logs/copy-errors.txt");
    const QList<QByteArray> rows = Fixture("tests/data/real-logs/copy-errors.csv").split('\n');
    // With --anywhere, --frame counts frames in the order found, so rows[3] is the third row after
    // the header.
    const Result third = Decode({"--anywhere", "--frame", "3", log});
    EXPECT_EQ(third.exitCode, 0);
    EXPECT_EQ(third.out, kOriginHeader + rows[3] + "\n");
    // Only the near misses on lines before the third frame are reported, since reading stops
    // there.
    EXPECT_EQ(third.err, "zorv1-decode: line 3: field 6 has 3 digits\n"
                         "zorv1-decode: line 5: field 3 has 3 digits\n"
                         "zorv1-decode: line 7: 14 characters after ZORV\n"
                         "zorv1-decode: line 9: field 11 has 3 digits\n"
                         "zorv1-decode: line 10: 25 characters after ZORV\n");
    // The report of a frame found anywhere is the report of its frame line.
    const QByteArray frameText = CsvCells(QString::fromUtf8(rows[3])).last().toLatin1();
    const Result report = Decode({"--anywhere", "--report", "--frame=3", log});
    // A report from --anywhere is identical to the plain report of the frame's text alone.
    EXPECT_EQ(report.out, Decode({"--report"}, frameText + "\r\n").out);
    EXPECT_TRUE(report.out.startsWith(frameText + "\r\n"));
    const Result all = Decode({"--anywhere", "--report", log});
    // Each block is 13 CRLF lines, so 65 means five frames were found. This agrees with --frame 6
    // giving only the header below.
    EXPECT_EQ(all.out.count("\r\n"), 13 * 5);
    EXPECT_EQ(all.err, Fixture("tests/data/real-logs/copy-errors.stderr"));
    // A frame number past those found gives the header alone.
    const Result none = Decode({"--anywhere", "--frame", "6", log});
    EXPECT_EQ(none.out, kOriginHeader);
}

TEST(BatchDecoderTest, VersionNamesTheProgramAndItsVersion) {
    // --version wins over other options and a FILE, and the FILE is never read.
    for (const QStringList& args :
         {QStringList{"--version"}, QStringList{"--anywhere", "--version", "pass.txt"}}) {
        const Result version = Decode(args);
        EXPECT_EQ(version.exitCode, 0);
        // ZORV_VERSION is a string macro that joins the literal, so the line reads program name,
        // space, version.
        EXPECT_EQ(version.out, "zorv1-decode " ZORV_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST(BatchDecoderTest, HelpNamesEveryOption) {
    const Result help = Decode({"--help"});
    // Each option, its argument name where it takes one, and the time_utc column name must appear
    // in the help text.
    for (const char* option : {"--csv", "--json", "--report", "--anywhere", "--frame N", "time_utc",
                               "--version", "--archive TARGET", "--callsign CALL", "--from-archive TARGET",
                               "--since TIME", "--until TIME", "--station CALL", "--doubtful-fields"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    // The help starts with the usage line. It shows the four output choices and --frame and
    // --follow as alternatives.
    EXPECT_TRUE(help.out.startsWith("usage: zorv1-decode [--csv | --json | --report | --xlsx OUT] "
                                    "[--anywhere] [--frame N | --follow] [FILE]\n"));
}

}  // namespace
