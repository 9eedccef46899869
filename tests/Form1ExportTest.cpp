// Tools > Export frames... through the real window on the offscreen platform,
// its save dialog answered by a test backend; the file read back with unzip.
#include "decoding/Module1.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "tests/support/XlsxSheet.h"
#include "window/Form1.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Form1ExportTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        form.TellOperator = [this](const QString&, const QString& message) { told << message; };
        form.ExportDialog.SetBackend([this](const CommonDialog& dialog) {
            filters << dialog.Filter;
            return answer;
        });
    }

    void Paste(int count) { form.Text4->setPlainText(FrameLines::Frames(count, QStringLiteral("\n"))); }

    TempWorkingDir dir;
    Module1 store;
    Form1 form{store, u'.'};
    QString answer = dir.FilePath("frames.xlsx");  // what the save dialog returns
    QStringList filters;                           // what it was asked with
    QStringList told;                              // what the operator was told
};

TEST_F(Form1ExportTest, WritesTheFramesOfTheLoad) {
    Paste(3);
    form.MenuToolsExport->trigger();
    EXPECT_EQ(filters, QStringList{"Spreadsheet (*.xlsx)|*.xlsx|CSV (*.csv)|*.csv"});
    EXPECT_EQ(told, QStringList());

    const XlsxSheet sheet(answer);
    ASSERT_EQ(sheet.RowCount(), 4u);
    EXPECT_EQ(sheet.Header().first(), "frame");
    for (int slot = 1; slot <= 3; ++slot) {
        const std::map<int, XlsxCell>& row = sheet.Row(static_cast<std::size_t>(slot));
        EXPECT_EQ(row.at(0).text, QString::number(slot));
        EXPECT_EQ(row.at(6).type, "inlineStr");
        EXPECT_EQ(row.at(6).text, store.Beacon(slot).UplinkCommand);
        EXPECT_EQ(row.rbegin()->second.text, store.Beacon(slot).FrameText);
    }
}

// The CSV is the batch decoder's, byte for byte, for the same frames.
TEST_F(Form1ExportTest, CsvIsTheBatchDecodersCsv) {
    const QString text = FrameLines::Frames(3, QStringLiteral("\n"));
    form.Text4->setPlainText(text);
    answer = dir.FilePath("frames.csv");
    form.MenuToolsExport->trigger();
    ASSERT_EQ(told, QStringList());

    const QString log = dir.FilePath("pasted.txt");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    QProcess batch;
    batch.start(QStringLiteral(ZORV_DECODE_BINARY), {log});
    ASSERT_TRUE(batch.waitForFinished(10000));
    EXPECT_EQ(FileBytes(answer), batch.readAllStandardOutput());
}

// In the modes that keep origins the sheet starts with their time and line,
// and frame is the frame's number in the log.
TEST_F(Form1ExportTest, OriginsComeFirst) {
    Paste(2);
    store.HasOrigins = true;
    store.Origin(1) = {101, 7, QDateTime(QDate(2026, 11, 30), QTime(21, 12), Qt::UTC)};
    store.Origin(2) = {102, 9, {}};
    form.MenuToolsExport->trigger();
    ASSERT_EQ(told, QStringList());

    const XlsxSheet sheet(answer);
    ASSERT_EQ(sheet.RowCount(), 3u);
    EXPECT_EQ(sheet.Header().mid(0, 3), (QStringList{"time_utc", "line", "frame"}));
    EXPECT_EQ(sheet.NumberFormat(sheet.Row(1).at(0).style), "yyyy-mm-dd hh:mm:ss");
    EXPECT_EQ(sheet.Row(1).at(2).text, "101");
    EXPECT_EQ(sheet.Row(2).count(0), 0u);
    EXPECT_EQ(sheet.Row(2).at(1).text, "9");
}

// A file the operator protected keeps its bytes, and the operator hears why.
TEST_F(Form1ExportTest, FailureIsToldAndKeepsTheOldFile) {
    Paste(2);
    QFile old(answer);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
    old.close();
    ASSERT_EQ(::chmod(QFile::encodeName(answer).constData(), 0444), 0);
    form.MenuToolsExport->trigger();
    EXPECT_EQ(told, QStringList{"The frames could not be written to " + answer + ": Permission denied."});
    EXPECT_EQ(FileBytes(answer), "old\n");
}

TEST_F(Form1ExportTest, CancelWritesNothing) {
    Paste(2);
    answer.clear();
    form.MenuToolsExport->trigger();
    EXPECT_EQ(filters.size(), 1);
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"zorv1_cw.info"});
}

TEST_F(Form1ExportTest, NoFramesNoDialog) {
    form.MenuToolsExport->trigger();
    EXPECT_EQ(filters, QStringList());
    EXPECT_EQ(told, QStringList{"There are no frames to export: load a log first."});
}

}  // namespace
