#include "window/dialogs/CommonDialog.h"
#include "frame/Module1.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "window/mainwindow/Form1.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <QTimer>

namespace {

QFileDialog* OpenFileDialog() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// The files the dialog's list offers for choosing, once it has read the
// folder and they number at least `atLeast`.
QStringList OfferedFiles(QFileDialog& dialog, int atLeast) {
    const auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list) return {QStringLiteral("<no file list>")};
    QStringList offered;
    // A list still short after the wait is returned as it is, for the caller's
    // comparison to show.
    (void)QTest::qWaitFor([&] {
        offered.clear();
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, list->rootIndex());
            if (model->flags(index) & Qt::ItemIsEnabled) offered << index.data().toString();
        }
        return offered.size() >= atLeast;
    });
    offered.sort();
    return offered;
}

TEST(CommonDialog, FilterSplitsIntoDescriptionAndPatternPairs) {
    CommonDialog dialog;
    dialog.Filter = QStringLiteral("Logs (*.txt)|*.txt|All|*.*|Dangling");
    const auto entries = dialog.FilterEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].description, "Logs (*.txt)");
    EXPECT_EQ(entries[0].pattern, "*.txt");
    EXPECT_EQ(entries[1].description, "All");
    EXPECT_EQ(entries[1].pattern, "*.*");
}

TEST(CommonDialog, BackendMayReplaceItselfWhileAnswering) {
    CommonDialog dialog;
    int asked = 0;
    dialog.SetBackend([&dialog, &asked, answer = QStringLiteral("/logs/pass1.txt")](const CommonDialog&) {
        ++asked;
        dialog.SetBackend([](const CommonDialog&) { return QString(); });
        return answer;
    });
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "/logs/pass1.txt");
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "");
    EXPECT_EQ(asked, 1);
}

// The operator sees the descriptions exactly as the window gives them, each
// choosing the files its own pattern names ("*.*" being every file, as on the
// system the list was written for).
TEST(CommonDialog, FileDialogShowsTheDescriptionsAndFiltersByTheirPatterns) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.IsValid());
    for (const char* name : {"pass1.txt", "notes.log", "README"}) {
        QFile file(dir.FilePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CommonDialog dialog;
    dialog.Filter = QStringLiteral("Log Files (Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    dialog.FilterIndex = 1;

    QStringList types;
    QString chosenType;
    QStringList firstOffers;
    QStringList secondOffers;
    QTimer::singleShot(0, [&] {
        QFileDialog* open = OpenFileDialog();
        if (!open) return;
        open->setDirectory(dir.FilePath(QString()));
        if (auto* box = open->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            for (int i = 0; i < box->count(); ++i) types << box->itemText(i);
            chosenType = box->currentText();
            firstOffers = OfferedFiles(*open, 1);
            box->setCurrentIndex(1);
            emit box->activated(1);  // as when the operator picks it
            secondOffers = OfferedFiles(*open, 3);
        }
        open->reject();
    });
    dialog.ShowOpen();

    EXPECT_EQ(dialog.FileName, "");
    EXPECT_EQ(types, QStringList({"Log Files (Text Files (*.txt)", "All Files (*.*)"}));
    EXPECT_EQ(chosenType, "Log Files (Text Files (*.txt)");
    EXPECT_EQ(firstOffers, QStringList({"pass1.txt"}));
    EXPECT_EQ(secondOffers, QStringList({"README", "notes.log", "pass1.txt"}));
}

// The audio command's type list offers the recordings and nothing else, and
// a save dialog asks before replacing a file unless its caller never does.
TEST(CommonDialog, AudioFilterAndOverwritePrompt) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.IsValid());
    for (const char* name : {"pass1.wav", "pass2.flac", "pass3.ogg", "pass1.txt"}) {
        QFile file(dir.FilePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Module1 store;
    Form1 form(store, u'.');
    QStringList offers;
    QTimer::singleShot(0, [&] {
        if (QFileDialog* open = OpenFileDialog()) {
            open->setDirectory(dir.Path());
            offers = OfferedFiles(*open, 3);
            open->reject();
        }
    });
    form.MenuToolsDecodeAudio->trigger();
    EXPECT_EQ(offers, QStringList({"pass1.wav", "pass2.flac", "pass3.ogg"}));
    EXPECT_FALSE(form.DecodingAudio());

    for (const bool prompt : {true, false}) {
        CommonDialog dialog;
        dialog.OverwritePrompt = prompt;
        bool confirms = !prompt;
        QTimer::singleShot(0, [&] {
            if (QFileDialog* save = OpenFileDialog()) {
                confirms = !save->testOption(QFileDialog::DontConfirmOverwrite);
                save->reject();
            }
        });
        dialog.ShowSave();
        EXPECT_EQ(confirms, prompt);
    }
}

}  // namespace
