// The batch decoder's report and the window's info file are made by different
// front ends from the same frames; they must agree byte for byte.
#include "decoding/LoadLogFile.h"
#include "decoding/Module1.h"
#include "presentation/ShowBeacon.h"
#include "window/Form1.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ReportParityTest, BatchReportIsTheInfoFileOfEachFrame) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("pass1.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORV_SOURCE_DIR "/samples/pass1.txt"), log));

    Module1 store;
    ASSERT_TRUE(LoadLogFile(store, log).ok());
    ASSERT_GT(store.BeaconCount, 1);
    Form1 form(store, QChar(u'.'));
    QByteArray shown;
    for (std::int16_t n = 1; n <= store.BeaconCount; ++n) {
        ASSERT_TRUE(ShowBeacon(form, store, n).isEmpty());
        QFile info(store.InfoPath);
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        shown += info.readAll();
    }

    QProcess batch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    batch.setProcessEnvironment(env);
    batch.start(QStringLiteral(ZORV_DECODE_BINARY), {"--report", log});
    ASSERT_TRUE(batch.waitForFinished(60000));
    EXPECT_EQ(batch.exitCode(), 0);
    EXPECT_EQ(batch.readAllStandardOutput(), shown);
}

} // namespace
