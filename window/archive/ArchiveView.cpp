/*
 * A dialog listing archived frames for a UTC range and a station, optionally merged, with latest,
 * minimum and maximum rows under the table and a status line. Edits to the filters restart a
 * single-shot timer. When it fires, or on Read again, Reload reads the Archive into a Collect
 * sink, through FrameMerge when merging. Reload then computes the ArchiveSummary, hands the frames
 * to the model, and refreshes the totals, the status and any open chart. The totals table follows
 * the main table's column widths and horizontal scroll through signals and AlignTotals. A second
 * timer refreshes the sharing counts, and ShowChart makes the chart window once and feeds it the
 * timed frames.
 */
#include "window/archive/ArchiveView.h"

#include "archive/Archive.h"
#include "frame/ChannelTable.h"
#include "frame/DoubtfulFields.h"
#include "frame/FrameFormat.h"
#include "pipeline/FrameMerge.h"
#include "window/archive/ArchiveTableModel.h"
#include "window/chart/ChartWindow.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include <algorithm>

namespace {

// The range first shown: the 30 days before today, and today, in UTC.
constexpr int kDaysShown = 30;
// A change of the range is read once the operator has paused this long.
constexpr int kSettleMs = 300;
// How often the sharing counts are looked at again.
constexpr int kQueueLookMs = 2000;
// The rows whose contents decide the columns' widths.
constexpr int kRowsMeasured = 200;

// Takes the frames a reading hands over, each source and station text kept
// once however many frames share it.
class Collect : public FrameSink {
public:
    // Each record becomes an ArchivedFrame holding copies of its texts. The doubt mask comes from
    // the confidence values, and hasConfidence is set when there are any.
    void Frame(const FrameRecord& frame) override {
        frames.append({frame.text.toString(), frame.origin, Shared(frame.source), Shared(frame.station),
                       frame.copies, frame.disputedFields.toString(), DoubtfulFields::Mask(frame.confidence),
                       !frame.confidence.empty()});
    }

    QList<ArchivedFrame> frames;

private:
    QString Shared(QStringView text) {
        const QString key = text.toString();
        return *texts_.insert(key, key);
    }
    QHash<QString, QString> texts_;
};

QString TimeText(const QDateTime& time) {
    // The time is converted to UTC before formatting, so the 'UTC' suffix holds whatever zone the
    // time was given in.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"));
}

QDateTimeEdit* UtcEdit(const QDateTime& time, QWidget* parent) {
    auto* edit = new QDateTimeEdit(parent);
    // The edit shows and returns UTC, so Reload's range does not depend on the local zone.
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    edit->setCalendarPopup(true);
    edit->setDateTime(time);
    return edit;
}

}  // namespace

ArchiveView::ArchiveView(Archive& archive, QSettings& settings, QWidget* parent)
    : QDialog(parent), archive_(archive), settings_(settings) {
    setWindowTitle(QStringLiteral("Archive"));
    const QDate today = QDateTime::currentDateTimeUtc().date();
    // The range starts at 00:00 kDaysShown days ago and ends at 23:59 today.
    From = UtcEdit(QDateTime(today.addDays(-kDaysShown), QTime(0, 0), QTimeZone::utc()), this);
    Until = UtcEdit(QDateTime(today, QTime(23, 59), QTimeZone::utc()), this);
    AllTimes = new QCheckBox(QStringLiteral("All times"), this);
    MergeCopies = new QCheckBox(QStringLiteral("Merge copies"), this);
    MergeCopies->setToolTip(QStringLiteral("One row per transmission from the copies several stations kept"));
    AllTimes->setToolTip(QStringLiteral("Every frame, also those whose log gives no time"));
    Station = new QLineEdit(this);
    Station->setPlaceholderText(QStringLiteral("every station"));
    ReadAgain = new QPushButton(QStringLiteral("Read again"), this);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("From"), this));
    range->addWidget(From);
    range->addWidget(new QLabel(QStringLiteral("to"), this));
    range->addWidget(Until);
    range->addWidget(new QLabel(QStringLiteral("UTC"), this));
    range->addSpacing(12);
    range->addWidget(AllTimes);
    range->addWidget(MergeCopies);
    range->addSpacing(12);
    range->addWidget(new QLabel(QStringLiteral("Station"), this));
    range->addWidget(Station, 1);
    range->addWidget(ReadAgain);

    model_ = new ArchiveTableModel(this);
    Table = new QTableView(this);
    Table->setModel(model_);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setAlternatingRowColors(true);
    Table->setWordWrap(false);
    // Only the first kRowsMeasured rows are measured when columns are fitted to their contents, so
    // a long range fits quickly.
    Table->horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
    Table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Rows of one line of text each, as in a spreadsheet, so a screen holds many.
    const int rowHeight = fontMetrics().height() + 6;
    Table->verticalHeader()->setMinimumSectionSize(rowHeight);
    Table->verticalHeader()->setDefaultSectionSize(rowHeight);

    // The totals stand under the table's columns, scrolled with them.
    Totals = new QTableWidget(3, model_->columnCount(), this);
    Totals->setVerticalHeaderLabels(
        {QStringLiteral("latest"), QStringLiteral("minimum"), QStringLiteral("maximum")});
    Totals->horizontalHeader()->hide();
    Totals->setWordWrap(false);
    Totals->verticalHeader()->setMinimumSectionSize(rowHeight);
    Totals->verticalHeader()->setDefaultSectionSize(rowHeight);
    Totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Totals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Totals->setSelectionMode(QAbstractItemView::NoSelection);
    Totals->setFocusPolicy(Qt::NoFocus);
    // The height is fixed to the three rows plus the frame, since the totals table has no scroll
    // bars.
    Totals->setFixedHeight(3 * Totals->verticalHeader()->defaultSectionSize() + 2 * Totals->frameWidth());
    // The totals table takes every width change of the table's columns, so the values stay under
    // their columns.
    connect(Table->horizontalHeader(), &QHeaderView::sectionResized, Totals,
            [this](int column, int, int width) { Totals->setColumnWidth(column, width); });
    connect(Table->horizontalScrollBar(), &QScrollBar::valueChanged, Totals->horizontalScrollBar(),
            &QScrollBar::setValue);

    Status = new QLabel(this);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Chart = new QPushButton(QStringLiteral("Chart..."), this);
    Chart->setToolTip(QStringLiteral("The range in the chart window, on a time axis"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Status, 1);
    bottom->addWidget(Chart);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(Table, 1);
    layout->addWidget(Totals);
    layout->addLayout(bottom);

    changed_ = new QTimer(this);
    changed_->setSingleShot(true);
    changed_->setInterval(kSettleMs);
    connect(changed_, &QTimer::timeout, this, &ArchiveView::Reload);
    // Each change restarts the timer, so a burst of edits gives one Reload kSettleMs after the
    // last.
    const auto changed = [this] { changed_->start(); };
    connect(From, &QDateTimeEdit::dateTimeChanged, this, changed);
    connect(Until, &QDateTimeEdit::dateTimeChanged, this, changed);
    connect(Station, &QLineEdit::textChanged, this, changed);
    // With All times checked, the range edits are disabled, since Reload ignores them.
    connect(AllTimes, &QCheckBox::toggled, this, [this, changed](bool all) {
        From->setEnabled(!all);
        Until->setEnabled(!all);
        changed();
    });
    connect(MergeCopies, &QCheckBox::toggled, this, changed);
    // Read again reads at once, without waiting for the timer.
    connect(ReadAgain, &QPushButton::clicked, this, &ArchiveView::Reload);
    connect(Chart, &QPushButton::clicked, this, &ArchiveView::ShowChart);

    queueLook_ = new QTimer(this);
    connect(queueLook_, &QTimer::timeout, this, &ArchiveView::UpdateStatus);
    queueLook_->start(kQueueLookMs);

    resize(1100, 620);
    // The first read happens here, so the dialog opens with its initial range filled in.
    Reload();
}

void ArchiveView::Reload() {
    // The timer is stopped so that an edit pending from before does not start a second read.
    changed_->stop();
    Archive::Query query;
    if (!AllTimes->isChecked()) {
        // The edits show minutes: the range runs from the start of the first
        // to the end of the last.
        const QDateTime from = From->dateTime().toUTC();
        const QDateTime until = Until->dateTime().toUTC();
        // The seconds are dropped: From 10:15:40 gives 10:15:00.000, and Until 12:30:05 gives
        // 12:30:59.999.
        query.since =
            QDateTime(from.date(), QTime(from.time().hour(), from.time().minute()), QTimeZone::utc());
        query.until = QDateTime(until.date(), QTime(until.time().hour(), until.time().minute(), 59, 999),
                                QTimeZone::utc());
    }
    query.station = Station->text().trimmed();
    Collect collect;
    readError_.clear();
    // Merged, the copies of a transmission become one reading (FrameMerge).
    const bool merged = MergeCopies->isChecked();
    std::optional<FrameMerge> merge;
    // When merging, the merge forwards to collect; the optional keeps it alive until Finish.
    FrameSink& sink = merged ? merge.emplace(collect) : static_cast<FrameSink&>(collect);
    if (!archive_.Read(query, sink)) readError_ = archive_.ErrorString();
    // Finish is called only when merging, after the whole read.
    if (merge) merge->Finish();
    // The copies and disputed columns show only for merged readings, in both tables.
    for (const int column : {ArchiveTableModel::kCopies, ArchiveTableModel::kDisputed}) {
        Table->setColumnHidden(column, !merged);
        Totals->setColumnHidden(column, !merged);
    }
    // The fields in doubt show where a frame of the range was read from audio.
    const bool confidence = std::any_of(collect.frames.cbegin(), collect.frames.cend(),
                                        [](const ArchivedFrame& frame) { return frame.hasConfidence; });
    Table->setColumnHidden(ArchiveTableModel::kDoubtful, !confidence);
    Totals->setColumnHidden(ArchiveTableModel::kDoubtful, !confidence);
    // The summary is taken before the frames are moved into the model.
    summary_ = ArchiveSummary::Of(collect.frames);
    model_->SetFrames(std::move(collect.frames));
    Table->resizeColumnsToContents();
    ShowTotals();
    UpdateStatus();
    const auto& frames = model_->Frames();
    // Timed frames come first, so the first frame having a time means at least one frame can go on
    // the chart's time axis.
    Chart->setEnabled(!frames.isEmpty() && frames.front().origin.time.isValid());
    // An open chart switches to the new range.
    if (chart_) chart_->SetTimeline(TimedFrames());
}

void ArchiveView::ShowTotals() {
    Totals->clearContents();
    // An index of -1 leaves the cell empty.
    const auto put = [this](int row, int column, int frame) {
        if (frame < 0) return;
        auto* item = new QTableWidgetItem(model_->Cell(frame, column));
        const ArchivedFrame& from = model_->Frames()[frame];
        QStringList where;
        if (from.origin.time.isValid()) where << TimeText(from.origin.time);
        if (!from.station.isEmpty()) where << from.station;
        if (!from.source.isEmpty()) where << from.source;
        item->setToolTip(where.join(QStringLiteral(", ")));
        item->setTextAlignment(column >= ArchiveTableModel::Line ? Qt::AlignRight | Qt::AlignVCenter
                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
        Totals->setItem(row, column, item);
    };
    // The latest row is that frame's row; the others hold each channel's
    // value, the frame it comes from in its tooltip.
    for (int column = 0; column < ArchiveTableModel::FirstChannel; ++column)
        put(0, column, summary_.channels[0].latest);
    for (int k = 0; k < ChannelTable::kCount; ++k) {
        const ArchiveSummary::Channel& channel = summary_.channels[static_cast<std::size_t>(k)];
        const int column = ArchiveTableModel::FirstChannel + k;
        put(0, column, channel.latest);
        put(1, column, channel.least);
        put(2, column, channel.greatest);
    }
    // The new cells can change the totals' row header width, so the columns are lined up again.
    AlignTotals();
}

void ArchiveView::AlignTotals() {
    for (int column = 0; column < model_->columnCount(); ++column)
        Totals->setColumnWidth(column, Table->columnWidth(column));
    // Both row headers as wide as the wider, so the columns stand one over the other.
    const int width =
        std::max(Table->verticalHeader()->sizeHint().width(), Totals->verticalHeader()->sizeHint().width());
    Table->verticalHeader()->setFixedWidth(width);
    Totals->verticalHeader()->setFixedWidth(width);
    // The scroll position is copied, since the valueChanged link only carries later changes.
    Totals->horizontalScrollBar()->setValue(Table->horizontalScrollBar()->value());
}

void ArchiveView::UpdateStatus() {
    QString text;
    if (!readError_.isEmpty()) text = QStringLiteral("The archive could not be read: %1. ").arg(readError_);
    const QList<ArchivedFrame>& frames = model_->Frames();
    const auto timed = std::count_if(frames.cbegin(), frames.cend(),
                                     [](const ArchivedFrame& f) { return f.origin.time.isValid(); });
    if (frames.isEmpty()) text += QStringLiteral("No frame.");
    else if (frames.size() == 1) text += QStringLiteral("1 frame");
    else text += QStringLiteral("%1 frames").arg(frames.size());
    // Timed frames come first, so frames[timed - 1] is the last frame with a time.
    if (timed > 0)
        text += QStringLiteral(" from %1 to %2")
                    .arg(TimeText(frames.front().origin.time), TimeText(frames[timed - 1].origin.time));
    if (timed < frames.size()) text += QStringLiteral(", %1 without a time").arg(frames.size() - timed);
    if (!frames.isEmpty()) text += u'.';
    // The sharing counts are read on each call, which the queueLook_ timer makes every
    // kQueueLookMs.
    const ShareQueue::Counts counts = archive_.Queue().Count();
    text += QStringLiteral("   Sharing: %1 waiting, %2 taken, %3 refused.")
                .arg(counts.waiting)
                .arg(counts.taken)
                .arg(counts.refused);
    Status->setText(text);
}

QList<TimedFrame> ArchiveView::TimedFrames() const {
    // Frames with a time come first; only they have a place on the timeline.
    QList<TimedFrame> timed;
    for (const ArchivedFrame& frame : model_->Frames()) {
        // The loop stops at the first frame without a time, since those come last.
        if (!frame.origin.time.isValid()) break;
        timed.append({frame.origin.time, FrameFormat::Decode(frame.text), frame.doubtful});
    }
    return timed;
}

ChartWindow* ArchiveView::OpenChart() const { return chart_; }

ChartWindow* ArchiveView::ShowChart() {
    if (!chart_) {
        chart_ = new ChartWindow(&settings_, this);
        // The window deletes itself when closed.
        chart_->setAttribute(Qt::WA_DeleteOnClose);
        // A frame clicked in the chart is that row of the table.
        connect(chart_, &ChartWindow::FrameClicked, this, [this](int slot) {
            // The chart's slot is 1-based and table rows are 0-based, so slot 1 is row 0.
            Table->selectRow(slot - 1);
            Table->scrollTo(model_->index(slot - 1, 0));
        });
    }
    chart_->SetTimeline(TimedFrames());
    chart_->show();
    chart_->raise();
    return chart_;
}
