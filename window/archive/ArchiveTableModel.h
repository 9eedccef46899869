#pragma once

#include "frame/ChannelTable.h"
#include "output/CsvWriter.h"
#include "window/archive/ArchivedFrame.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The frames of the archive view as a table: time_utc, station, source and
// line, then the eleven channels, each cell as the batch decoder's CSV writes
// it (CsvWriter), under the CSV's column names, and last the fields each
// frame's reading was in doubt about, whose values show in DoubtLook's colour.
// Cells are made when shown, so a range of months costs no more than its
// frames.
class ArchiveTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The columns before the channels.
    enum Column { Time, Station, Source, Line, FirstChannel };
    // After the channels: the copies and disputed fields of merged readings
    // (empty for frames as they were kept).
    static constexpr int kCopies = FirstChannel + ChannelTable::kCount;
    static constexpr int kDisputed = kCopies + 1;
    // The fields in doubt, as doubtful_fields gives them ("3 7").
    static constexpr int kDoubtful = kDisputed + 1;

    explicit ArchiveTableModel(QObject* parent = nullptr);

    void SetFrames(QList<ArchivedFrame> frames);
    const QList<ArchivedFrame>& Frames() const { return frames_; }

    // The text of a cell, as the table shows it.
    QString Cell(int row, int column) const;
    static QString ColumnName(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ArchivedFrame> frames_;
    // The CSV cells of the row asked for last: a view asks for a row's cells
    // one after the other.
    mutable CsvWriter csv_;
    mutable int cachedRow_ = -1;
    mutable QStringList cachedCells_;
};
