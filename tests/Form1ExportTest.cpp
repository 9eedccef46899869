// Tools > Export frames... through the real window on the offscreen platform,
// its save dialog answered by a test backend; the file read back with unzip.
#include "frame/Module1.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "tests/support/XlsxSheet.h"
#include "window/mainwindow/Form1.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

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

// Frames read from audio carry the fields in doubt after their line, as
// zorv1-decode --audio writes them; the rest of each row is the export of
// the same frames without confidence.
TEST_F(Form1ExportTest, FramesFromAudioCarryTheirDoubtfulFields) {
    Paste(2);
    store.HasOrigins = true;
    store.Origin(1) = {101, 7, QDateTime(QDate(2026, 11, 30), QTime(21, 12), Qt::UTC)};
    store.Origin(2) = {102, 9, {}};
    answer = dir.FilePath("sure.csv");
    form.MenuToolsExport->trigger();
    store.SetConfidence(1, DoubtConfidence::Doubting({3, 7}));
    store.SetConfidence(2, DoubtConfidence::Doubting({}));
    answer = dir.FilePath("doubted.csv");
    form.MenuToolsExport->trigger();
    answer = dir.FilePath("doubted.xlsx");
    form.MenuToolsExport->trigger();
    ASSERT_EQ(told, QStringList());

    QList<QByteArray> rows = FileBytes(dir.FilePath("sure.csv")).split('\n');
    ASSERT_EQ(rows.size(), 4);
    ASSERT_TRUE(rows[0].startsWith("time_utc,line,frame,"));
    ASSERT_TRUE(rows[1].startsWith("2026-11-30T21:12:00Z,7,101,"));
    ASSERT_TRUE(rows[2].startsWith(",9,102,"));
    rows[0].insert(14, "doubtful_fields,");
    rows[1].insert(23, "3 7,");
    rows[2].insert(3, ",");
    EXPECT_EQ(FileBytes(dir.FilePath("doubted.csv")), rows.join('\n'));

    const XlsxSheet sheet(dir.FilePath("doubted.xlsx"));
    ASSERT_EQ(sheet.RowCount(), 3u);
    EXPECT_EQ(sheet.Header().mid(0, 4), (QStringList{"time_utc", "line", "doubtful_fields", "frame"}));
    EXPECT_EQ(sheet.Row(1).at(2).text, "3 7");
    EXPECT_EQ(sheet.Row(2).count(2), 0u);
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

// Through Qt's own save dialog: a name typed without an ending gets the
// chosen type's, the question before a file is replaced names that file, and
// the file written has the format its ending names.
struct TypedNameCase {
    const char* name;
    int type;           // the type chosen in the dialog, 0-based
    const char* typed;  // the name typed
    const char* written;
    bool workbook;  // else the CSV
    bool exists;    // the file written exists before, so the dialog asks
    friend void PrintTo(const TypedNameCase& c, std::ostream* os) { *os << c.name; }
};

class Form1ExportTypedNameTest : public Form1ExportTest, public testing::WithParamInterface<TypedNameCase> {};

template <typename Widget>
Widget* ShownTopLevel() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* widget = qobject_cast<Widget*>(window); widget && widget->isVisible()) return widget;
    return nullptr;
}

TEST_P(Form1ExportTypedNameTest, ChosenTypeGivesTheEnding) {
    const TypedNameCase& c = GetParam();
    Paste(3);
    const QString written = dir.FilePath(QString::fromLatin1(c.written));
    if (c.exists) {
        QFile old(written);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old\n") == 4);
    }
    const QStringList before = QDir(dir.Path()).entryList(QDir::Files);
    form.ExportDialog.SetBackend({});
    QStringList questions;
    QTimer::singleShot(0, [&] {
        auto* save = ShownTopLevel<QFileDialog>();
        auto* types = save ? save->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
        auto* name = save ? save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!types || !name) {
            if (save) save->reject();
            return;
        }
        save->setDirectory(dir.Path());
        types->setCurrentIndex(c.type);
        // As a click on the type does.
        emit types->activated(c.type);
        emit types->textActivated(types->itemText(c.type));
        name->setText(QString::fromLatin1(c.typed));
        // The question before a file is replaced, answered yes.
        QTimer::singleShot(0, [&] {
            if (auto* question = ShownTopLevel<QMessageBox>()) {
                questions << question->text();
                question->button(QMessageBox::Yes)->click();
            }
        });
        static_cast<QDialog*>(save)->accept();  // Save
    });
    form.MenuToolsExport->trigger();

    EXPECT_EQ(told, QStringList());
    if (c.exists) {
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].startsWith(QString::fromLatin1(c.written) + " already exists."))
            << questions[0].toStdString();
    } else {
        EXPECT_EQ(questions, QStringList());
    }
    QStringList expected = before;
    if (!c.exists) expected << QString::fromLatin1(c.written);
    expected.sort();
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), expected);
    if (c.workbook) {
        EXPECT_EQ(XlsxSheet(written).RowCount(), 4u);
    } else {
        EXPECT_TRUE(FileBytes(written).startsWith("frame,s_meter_v,"))
            << FileBytes(written).left(40).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Form1ExportTypedNameTest,
    testing::Values(TypedNameCase{"CsvNoEnding", 1, "frames", "frames.csv", false, false},
                    TypedNameCase{"CsvNoEndingReplaced", 1, "frames", "frames.csv", false, true},
                    TypedNameCase{"SpreadsheetNoEndingReplaced", 0, "frames", "frames.xlsx", true, true},
                    TypedNameCase{"CsvUnknownEnding", 1, "frames.dat", "frames.dat", false, false},
                    TypedNameCase{"CsvTypeSpreadsheetEnding", 1, "frames.xlsx", "frames.xlsx", true, false},
                    TypedNameCase{"SpreadsheetTypeCsvEnding", 0, "pass.CSV", "pass.CSV", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
