// Tools > Archive... on real widgets over an archive in memory: frames over
// days, read by range and station into a table of the CSV's cells, the
// latest, least and greatest value of each channel under it, the sharing
// counts, and the chart window on a timeline.
#include "window/archive/ArchiveView.h"
#include "frame/ChannelTable.h"
#include "frame/FrameFormat.h"
#include "tests/support/DoubtConfidence.h"
#include "tests/support/FakeArchive.h"
#include "tests/support/QtPrinters.h"
#include "window/archive/ArchiveTableModel.h"
#include "window/chart/ChartCanvas.h"
#include "window/chart/ChartWindow.h"
#include "window/chart/DoubtLook.h"

#include <QCheckBox>
#include <QColor>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The rows of the expected CSV of samples/pass1.txt, made by an independent
// script: the frame number, the eleven channels, the status texts, the frame.
QList<QStringList> ExpectedRows() {
    QFile csv(QStringLiteral(ZORV_SOURCE_DIR "/tests/data/pass1.csv"));
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    for (const QByteArray& line : csv.readAll().split('\n'))
        if (!line.isEmpty()) rows << QString::fromUtf8(line).split(u',');
    return rows;
}

// Frames 1-7 of the sample pass, kept on different days by two stations:
// frame 7 forty days ago (out of the range shown first), 1-3 three days ago,
// 4-5 yesterday, 6 without a time (pasted).
class ArchiveViewTest : public testing::Test {
protected:
    void SetUp() override {
        const QDateTime today(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), QTimeZone::utc());
        const struct {
            int row;
            QDateTime time;
            const char* station;
            const char* source;
            qint64 line;
        } frames[] = {
            {7, today.addDays(-40).addSecs(36000), "DL1ZRV", "/logs/old.txt", 3},
            {1, today.addDays(-3).addSecs(36000), "DL1ZRV", "/logs/a.txt", 10},
            {2, today.addDays(-3).addSecs(36030), "DL1ZRV", "/logs/a.txt", 11},
            {3, today.addDays(-3).addSecs(36060), "DL1ZRV", "/logs/a.txt", 12},
            {4, today.addDays(-1).addSecs(79200), "OK2XYZ", "listen", 4},
            {5, today.addDays(-1).addSecs(79240), "OK2XYZ", "listen", 5},
            {6, {}, "DL1ZRV", "paste", 0},
        };
        for (const auto& f : frames) {
            FrameOrigin origin;
            origin.line = f.line;
            origin.time = f.time;
            archive.kept.append({FrameFormat::Normalize(expected[f.row].last()), origin,
                                 QString::fromLatin1(f.source), QString::fromLatin1(f.station), false});
        }
        archive.kept[1].share = true;
        archive.kept[2].share = true;
        archive.kept[2].state = FakeArchive::Kept::Refused;
        view = std::make_unique<ArchiveView>(archive, settings);
    }

    // The expected CSV cell of channel k for sample frame `row`.
    QString Expected(int row, int k) const { return expected[row][1 + k]; }
    QStringList ChannelCells(int tableRow) const {
        QStringList cells;
        for (int k = 0; k < ChannelTable::kCount; ++k)
            cells << view->Model()->Cell(tableRow, ArchiveTableModel::FirstChannel + k);
        return cells;
    }
    QString Total(int row, int column) const {
        const QTableWidgetItem* item = view->Totals->item(row, column);
        return item ? item->text() : QString();
    }
    bool WaitForRead(int reads) {
        return QTest::qWaitFor([&] { return archive.reads >= reads; }, 5000);
    }

    const QList<QStringList> expected = ExpectedRows();
    FakeArchive archive;
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<ArchiveView> view;
};

TEST_F(ArchiveViewTest, TableShowsTheLast30DaysAsTheCsvGivesThem) {
    EXPECT_EQ(view->From->dateTime().daysTo(view->Until->dateTime()), 30);
    EXPECT_EQ(view->Until->dateTime().date(), QDateTime::currentDateTimeUtc().date());
    ASSERT_EQ(view->Model()->rowCount(), 5);
    QStringList headers;
    // The columns shown: those of merged readings only show with Merge copies.
    for (int column = 0; column < view->Model()->columnCount(); ++column)
        if (!view->Table->isColumnHidden(column))
            headers << view->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, QStringList({"time_utc", "station", "source", "line"}) + expected[0].mid(1, 11));

    const int rows[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const FakeArchive::Kept& kept = archive.kept[i + 1];
        EXPECT_EQ(view->Model()->Cell(i, ArchiveTableModel::Time),
                  kept.origin.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
        EXPECT_EQ(view->Model()->Cell(i, ArchiveTableModel::Station), kept.station);
        EXPECT_EQ(view->Model()->Cell(i, ArchiveTableModel::Source), kept.source);
        EXPECT_EQ(view->Model()->Cell(i, ArchiveTableModel::Line), QString::number(kept.origin.line));
        EXPECT_EQ(ChannelCells(i), expected[rows[i]].mid(1, 11));
    }
    EXPECT_EQ(view->Status->text(),
              QStringLiteral("5 frames from %1 to %2.   Sharing: 1 waiting, 0 taken, 1 refused.")
                  .arg(archive.kept[1].origin.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")),
                       archive.kept[5].origin.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"))));
}

// Under the table: the latest frame's row, and each channel's least and
// greatest value over the range only (frame 7, outside it, has the greatest
// S-meter reading of all).
TEST_F(ArchiveViewTest, TotalsGiveTheLatestAndEachChannelsLeastAndGreatest) {
    EXPECT_EQ(Total(0, ArchiveTableModel::Time), view->Model()->Cell(4, ArchiveTableModel::Time));
    EXPECT_EQ(Total(0, ArchiveTableModel::Source), "listen");
    for (int k = 0; k < ChannelTable::kCount; ++k) {
        SCOPED_TRACE(ChannelTable::kChannels[static_cast<std::size_t>(k)].csvColumn.data());
        const int column = ArchiveTableModel::FirstChannel + k;
        EXPECT_EQ(Total(0, column), Expected(5, k));
        if (ChannelTable::kChannels[static_cast<std::size_t>(k)].form == ChannelTable::Form::StoredText)
            continue;
        int least = 1;
        int greatest = 1;
        for (int row = 2; row <= 5; ++row) {
            if (Expected(row, k).toDouble() < Expected(least, k).toDouble()) least = row;
            if (Expected(row, k).toDouble() > Expected(greatest, k).toDouble()) greatest = row;
        }
        EXPECT_EQ(Total(1, column), Expected(least, k));
        EXPECT_EQ(Total(2, column), Expected(greatest, k));
    }
    // The uplink command goes by its decimal reading, as the chart plots it.
    const int uplink = ArchiveTableModel::FirstChannel + 5;
    EXPECT_EQ(Total(1, uplink), "0000");
    EXPECT_EQ(Total(2, uplink), "1E05");
    // The greatest S-meter reading in range is frame 5's.
    EXPECT_EQ(Total(2, ArchiveTableModel::FirstChannel), Expected(5, 0));
    EXPECT_NE(Expected(5, 0), Expected(7, 0));
    // Each total's tooltip names the frame it comes from.
    EXPECT_EQ(view->Totals->item(1, ArchiveTableModel::FirstChannel + 2)->toolTip(),
              archive.kept[4].origin.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")) +
                  QStringLiteral(", OK2XYZ, listen"));
}

// A station chosen, or every time (frames without one last), is read again
// once the operator has stopped typing or ticking.
TEST_F(ArchiveViewTest, StationAndAllTimesChooseTheFrames) {
    const int reads = archive.reads;
    view->Station->setText(QStringLiteral("OK2XYZ"));
    ASSERT_TRUE(WaitForRead(reads + 1));
    EXPECT_EQ(view->Model()->rowCount(), 2);
    EXPECT_EQ(view->Model()->Cell(0, ArchiveTableModel::Station), "OK2XYZ");

    view->Station->clear();
    view->AllTimes->setChecked(true);
    EXPECT_FALSE(view->From->isEnabled());
    ASSERT_TRUE(WaitForRead(reads + 2));
    EXPECT_EQ(archive.reads, reads + 2);  // the two changes made one reading
    ASSERT_EQ(view->Model()->rowCount(), 7);
    EXPECT_EQ(view->Model()->Cell(6, ArchiveTableModel::Source), "paste");
    EXPECT_EQ(view->Model()->Cell(6, ArchiveTableModel::Time), "");
    EXPECT_TRUE(view->Status->text().startsWith(QStringLiteral("7 frames from ")));
    EXPECT_TRUE(view->Status->text().contains(QStringLiteral(", 1 without a time.")));
    // The latest is the last frame with a time, not the pasted one.
    EXPECT_EQ(Total(0, ArchiveTableModel::Source), "listen");
}

// Merge copies: three stations' copies of one transmission, each with another
// field wrong, are one row of the true frame, with its copies and disputed
// fields; unticked, the three rows come back.
TEST_F(ArchiveViewTest, MergeCopiesGivesOneRowPerTransmission) {
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QString truth = FrameFormat::Normalize(expected[1].last());
    const struct {
        int field;  // 0-based place of the character changed in the frame line
        const char* station;
    } copies[] = {{6, "DL1ABC"}, {8, "OK2XYZ"}, {28, "G4ABC"}};
    archive.kept.clear();
    for (std::size_t i = 0; i < std::size(copies); ++i) {
        QString text = truth;
        text[copies[i].field] = text[copies[i].field] == u'F' ? u'E' : u'F';
        FrameOrigin origin;
        origin.line = 1;
        origin.time = at.addSecs(qint64(i));
        archive.kept.append(
            {text, origin, QStringLiteral("log"), QString::fromLatin1(copies[i].station), false});
    }
    const int reads = archive.reads;
    view->MergeCopies->setChecked(true);
    ASSERT_TRUE(WaitForRead(reads + 1));
    ASSERT_EQ(view->Model()->rowCount(), 1);
    EXPECT_EQ(view->Model()->Frames()[0].text, truth);
    EXPECT_EQ(view->Model()->Cell(0, ArchiveTableModel::kCopies), "3");
    EXPECT_EQ(view->Model()->Cell(0, ArchiveTableModel::Station), "DL1ABC+OK2XYZ+G4ABC");
    EXPECT_EQ(view->Model()->Cell(0, ArchiveTableModel::kDisputed).split(u' ').size(), 3);
    EXPECT_FALSE(view->Table->isColumnHidden(ArchiveTableModel::kCopies));

    view->MergeCopies->setChecked(false);
    ASSERT_TRUE(WaitForRead(reads + 2));
    EXPECT_EQ(view->Model()->rowCount(), 3);
    EXPECT_TRUE(view->Table->isColumnHidden(ArchiveTableModel::kDisputed));
}

// Chart... shows the range on a timeline: two passes two days apart, drawn
// apart; a click on a frame there picks its row here.
TEST_F(ArchiveViewTest, ChartShowsTheRangeOnATimeline) {
    view->show();
    ASSERT_TRUE(view->Chart->isEnabled());
    view->Chart->click();
    ChartWindow* chart = view->OpenChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    const FrameAxis& axis = chart->Canvas()->Plot().Axis();
    ASSERT_TRUE(axis.IsTimeline());
    ASSERT_EQ(axis.Count(), 5);
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(axis.GapBefore(slot), slot == 4) << slot;
    emit chart->FrameClicked(4);
    EXPECT_EQ(view->Table->currentIndex().row(), 3);

    // Another range reaches the open chart.
    view->Station->setText(QStringLiteral("DL1ZRV"));
    view->Reload();
    EXPECT_EQ(chart->Canvas()->Plot().Axis().Count(), 3);
}

// Frames kept from a recording bring the doubtful_fields column: the fields
// each reading was in doubt about, their values in the doubt colour with a
// tooltip, and their points ringed in the chart. Without such a frame in the
// range (as above) the column stays hidden.
TEST_F(ArchiveViewTest, FieldsInDoubtShowWhereFramesCameFromAudio) {
    EXPECT_TRUE(view->Table->isColumnHidden(ArchiveTableModel::kDoubtful));
    archive.kept[1].confidence = DoubtConfidence::Doubting({3, 7});  // the range's first frame
    archive.kept[2].confidence = DoubtConfidence::Doubting({});
    view->Reload();
    EXPECT_FALSE(view->Table->isColumnHidden(ArchiveTableModel::kDoubtful));
    EXPECT_EQ(view->Model()->headerData(ArchiveTableModel::kDoubtful, Qt::Horizontal, Qt::DisplayRole),
              "doubtful_fields");
    QStringList cells;
    for (int row = 0; row < view->Model()->rowCount(); ++row)
        cells << view->Model()->Cell(row, ArchiveTableModel::kDoubtful);
    EXPECT_EQ(cells, QStringList({"3 7", "", "", "", ""}));
    for (int k = 0; k < ChannelTable::kCount; ++k) {
        SCOPED_TRACE(k);
        const bool doubted = k == 2 || k == 6;
        const QModelIndex cell = view->Model()->index(0, ArchiveTableModel::FirstChannel + k);
        EXPECT_EQ(cell.data(Qt::ForegroundRole),
                  doubted ? QVariant(QColor::fromRgb(DoubtLook::kColour)) : QVariant());
        EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(),
                  doubted ? DoubtLook::kValueNote.toString() : QString());
        EXPECT_EQ(view->Model()->index(1, ArchiveTableModel::FirstChannel + k).data(Qt::ForegroundRole),
                  QVariant());
    }
    view->show();
    const ChartPlot& plot = view->ShowChart()->Canvas()->Plot();
    EXPECT_TRUE(plot.InDoubt(2, 1));
    EXPECT_TRUE(plot.InDoubt(6, 1));
    EXPECT_FALSE(plot.InDoubt(1, 1));
    EXPECT_FALSE(plot.InDoubt(2, 2));
}

}  // namespace
