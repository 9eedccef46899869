#pragma once

#include "window/archive/ArchiveSummary.h"
#include "window/chart/TimedFrame.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

class Archive;
class ArchiveTableModel;
class ChartWindow;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QTableView;
class QTableWidget;
class QTimer;

// Tools > Archive...: the frames the archive holds over a range of UTC times
// (the last 30 days at first) and of one station or all, as a table of their
// time, station, source, line and channel values as the CSV gives them (and
// the fields their reading was in doubt about, where a frame of the range was
// read from audio); under
// it each channel's latest, least and greatest value over the range; and a
// status line with the count and, for sharing, how many frames wait, were
// taken and were refused. Chart... shows the range in the chart window on a
// timeline, with gaps where no frame came. The view reads the archive again
// once the range or the station has changed, and on Read again.
class ArchiveView : public QDialog {
    Q_OBJECT

public:
    // `settings` keeps the chart window's choices.
    ArchiveView(Archive& archive, QSettings& settings, QWidget* parent = nullptr);

    // Reads the range from the archive now.
    void Reload();
    // The chart window of the range, opened or brought up to date.
    ChartWindow* ShowChart();
    ChartWindow* OpenChart() const;

    ArchiveTableModel* Model() const { return model_; }
    const ArchiveSummary& Summary() const { return summary_; }

    QDateTimeEdit* From = nullptr;     // UTC, to the minute
    QDateTimeEdit* Until = nullptr;    // UTC, to the end of its minute
    QCheckBox* AllTimes = nullptr;     // every frame, those without a time too
    QCheckBox* MergeCopies = nullptr;  // one row per transmission (FrameMerge)
    QLineEdit* Station = nullptr;      // empty: every station
    QPushButton* ReadAgain = nullptr;
    QTableView* Table = nullptr;
    QTableWidget* Totals = nullptr;  // rows: latest, least, greatest
    QLabel* Status = nullptr;
    QPushButton* Chart = nullptr;

private:
    QList<TimedFrame> TimedFrames() const;
    void ShowTotals();
    void UpdateStatus();
    void AlignTotals();

    Archive& archive_;
    QSettings& settings_;
    ArchiveTableModel* model_ = nullptr;
    ArchiveSummary summary_;
    QString readError_;
    QTimer* changed_ = nullptr;  // a change of the range waits for the next
    QTimer* queueLook_ = nullptr;
    QPointer<ChartWindow> chart_;
};
