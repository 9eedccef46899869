/*
 * Presents archived frames as a table model. The station, source, copies, disputed and doubtful
 * columns come straight from ArchivedFrame. The time, line and channel cells come from formatting
 * the frame with CsvWriter and splitting that row back into cells with CsvCells. The split cells
 * of the last row formatted are cached, so a view asking for one row's columns one by one formats
 * it once; SetFrames clears that cache along with the model. data adds the doubt colour, tooltip
 * and alignment, and headerData the CSV column names.
 */
#include "window/archive/ArchiveTableModel.h"

#include "frame/ChannelTable.h"
#include "frame/DoubtfulFields.h"
#include "window/chart/DoubtLook.h"

#include <QColor>

#include <QByteArray>
#include <string_view>

namespace {

// The cells of one CSV row as CsvWriter writes it: commas between cells, a
// cell with a comma, quote or line break in double quotes with its quotes
// doubled.
QStringList CsvCells(std::string_view row) {
    QStringList cells;
    QByteArray cell;
    bool quoted = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted) {
            // Inside quotes, a doubled quote gives one quote and a lone quote ends the quoting:
            // `"b ""c"", d"` gives the cell `b "c", d`.
            if (c != '"') cell += c;
            else if (i + 1 < row.size() && row[i + 1] == '"') cell += row[++i];
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells << QString::fromUtf8(cell);
            cell.clear();
        } else if (c != '\n') {
            cell += c;
        }
    }
    // The last cell is added even when empty, so "a," gives two cells.
    cells << QString::fromUtf8(cell);
    return cells;
}

// Where each channel's cell stands in the row AppendOrigin and AppendRow
// write: time_utc, line and the frame number come first.
constexpr int kCsvFirstChannel = 3;

}  // namespace

ArchiveTableModel::ArchiveTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ArchiveTableModel::SetFrames(QList<ArchivedFrame> frames) {
    beginResetModel();
    frames_ = std::move(frames);
    // The cache is cleared because the same row index may now name a different frame.
    cachedRow_ = -1;
    endResetModel();
}

QString ArchiveTableModel::ColumnName(int column) {
    switch (column) {
    case Time: return QString::fromLatin1(CsvWriter::kTimeColumn);
    case Station: return QStringLiteral("station");
    case Source: return QStringLiteral("source");
    case Line: return QString::fromLatin1(CsvWriter::kLineColumn);
    case kCopies: return QString::fromLatin1(CsvWriter::kCopiesColumn);
    case kDisputed: return QString::fromLatin1(CsvWriter::kDisputedColumn);
    case kDoubtful: return QString::fromLatin1(CsvWriter::kDoubtfulColumn);
    }
    const int k = column - FirstChannel;
    // Any column past the channels that is not named above gets an empty name.
    if (k < 0 || k >= ChannelTable::kCount) return {};
    const std::string_view name = ChannelTable::kChannels[static_cast<std::size_t>(k)].csvColumn;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString ArchiveTableModel::Cell(int row, int column) const {
    if (row < 0 || row >= frames_.size()) return {};
    const ArchivedFrame& frame = frames_[row];
    if (column == Station) return frame.station;
    if (column == Source) return frame.source;
    // A count of 0, as in frames kept unmerged, shows an empty cell.
    if (column == kCopies) return frame.copies > 0 ? QString::number(frame.copies) : QString();
    if (column == kDisputed) return frame.disputedFields;
    if (column == kDoubtful) return DoubtfulFields::Text(frame.doubtful);
    if (row != cachedRow_) {
        // The buffer is sized by CsvWriter's maximum lengths for an origin and a row, which are
        // written one after the other.
        char text[CsvWriter::kMaxOrigin + CsvWriter::kMaxRow];
        char* end = CsvWriter::AppendOrigin(text, frame.origin);
        end = csv_.AppendRow(end, static_cast<std::uint64_t>(frame.origin.number), frame.text);
        cachedCells_ = CsvCells(std::string_view(text, static_cast<std::size_t>(end - text)));
        cachedRow_ = row;
    }
    switch (column) {
    // value() returns an empty string if the row split into fewer cells than expected.
    case Time: return cachedCells_.value(0);
    case Line: return cachedCells_.value(1);
    }
    const int k = column - FirstChannel;
    // Channel k's cell follows the time, line and frame-number cells, so channel 0 is CSV cell 3.
    return k >= 0 && k < ChannelTable::kCount ? cachedCells_.value(kCsvFirstChannel + k) : QString();
}

int ArchiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(frames_.size());
}

int ArchiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kDoubtful + 1;
}

QVariant ArchiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return Cell(index.row(), index.column());
    // A channel's value the reading was in doubt about: in the doubt colour,
    // its tooltip saying why.
    const int k = index.column() - FirstChannel;
    // The row is bounds-checked before frames_ is indexed.
    const bool doubted = index.row() < frames_.size() && k >= 0 && k < ChannelTable::kCount &&
                         DoubtfulFields::OfChannel(frames_[index.row()].doubtful, k);
    if (role == Qt::ForegroundRole && doubted) return QColor::fromRgb(DoubtLook::kColour);
    if (role == Qt::ToolTipRole && doubted) return DoubtLook::kValueNote.toString();
    // The line column and every column to its right are right-aligned; time, station and source
    // are left-aligned.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() >= Line ? Qt::AlignRight | Qt::AlignVCenter
                                                          : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return ColumnName(section);
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == kDoubtful)
        return QStringLiteral("Doubtful fields: the fields (1 to 11, in the order of the channels) the "
                              "decoder was not sure of");
    return QAbstractTableModel::headerData(section, orientation, role);
}
