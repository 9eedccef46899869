// The batch decoder's report and the window's info file are made by different
// front ends from the same frames; they must agree byte for byte.
#include "frame/Module1.h"
#include "pipeline/LoadLogFile.h"
#include "window/mainwindow/Form1.h"
#include "window/mainwindow/ShowBeacon.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct ParityCase {
    const char* name;
    const char* log;  // relative to the source tree
    int frames;
    // Pieces the reports must hold, so the log keeps testing what it was
    // written for.
    std::vector<QByteArray> holds;
};

void PrintTo(const ParityCase& c, std::ostream* os) { *os << c.name; }

const ParityCase kCases[] = {
    {"PlainPass", "samples/pass1.txt", 12, {}},
    // Tabs inside frames (in the marker's gap, a field, the status word, at the
    // end), fields that are no hexadecimal, status words with "???" items,
    // Battery Current rows that push the bar right, a UTF-8 "ä".
    {"OddFrames",
     "tests/data/odd-frames.txt",
     7,
     {"ZORV 9C C4 50 A3 B2 1\tAB 1A2C 80 00 5E 60\r\n", "ZORV \t9 C4 FF A3 B2 0000 1A2C 80 00 5E 60\r\n",
      "ZORV 30 C4 50 A3 B2 0000 1\t18 FF FF FF FF\r\n",
      "ZORV 30 C4 FF A3 B2 \xC4\xC4\xC4\xC4 0X18 80 00 5E 6\t\r\n",
      "ZORV 30 C4 50 A3 B2 0000 1A2C 80 00 5E \t6\r\n", "Uplink Command        : 1\tAB      |",
      "Uplink Command        : QRM!      |", "RX S-Meter            : 0.11 V    |",
      "Battery Voltage       : 0.00 V    |", "Battery Current       : 330.80 mA |",
      "Battery Current       : -384.22 mA |  Operation Mode",
      "Battery Current       : -101.07 mA |  Operation Mode", "Memory Status         : ???\r\n",
      "Uplink Command        : \xC4\xC4\xC4\xC4      |", "Temp EPS Circuit      : -32.12 C  |"}},
};

class ReportParityTest : public testing::TestWithParam<ParityCase> {};

TEST_P(ReportParityTest, BatchReportIsTheInfoFileOfEachFrame) {
    const ParityCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("pass1.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_SOURCE_DIR "/") + c.log, log));

    Module1 store;
    ASSERT_TRUE(LoadLogFile(store, log).ok());
    ASSERT_EQ(store.BeaconCount, c.frames);
    Form1 form(store, QChar(u'.'));
    QByteArray shown;
    for (std::int16_t n = 1; n <= store.BeaconCount; ++n) {
        ASSERT_TRUE(ShowBeacon(form, store, n).isEmpty());
        QFile info(store.InfoPath);
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        shown += info.readAll();
    }
    for (const QByteArray& piece : c.holds)
        EXPECT_TRUE(shown.contains(piece)) << "the window's reports lack \"" << piece.toStdString() << '"';

    QProcess batch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    batch.setProcessEnvironment(env);
    batch.start(QStringLiteral(ZORV_DECODE_BINARY), {"--report", log});
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_EQ(batch.exitCode(), 0);
    EXPECT_EQ(batch.readAllStandardOutput().toStdString(), shown.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Logs, ReportParityTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
