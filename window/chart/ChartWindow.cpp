/*
 * Builds the chart window around a ChartCanvas, with channel boxes and a lanes box on the left and
 * picture actions in a tool bar, and forwards every choice to the canvas's ChartPlot before asking
 * the canvas to redraw. Both public constructors go through the private one, and a null store
 * makes the window a timeline's. That choice decides the title, whether Refresh does anything, and
 * the settings group the choices are kept under. Settings are read back once the widgets exist.
 * They are written on close, or on destruction while the window is still shown.
 */
#include "window/chart/ChartWindow.h"

#include "frame/ChannelTable.h"
#include "frame/Module1.h"
#include "platform/NumberText.h"
#include "window/chart/ChartCanvas.h"
#include "window/chart/ChartPicture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Picture sizes offered besides the chart's own: common slide and page widths.
constexpr QSize kPictureSizes[] = {{800, 600}, {1280, 720}, {1600, 1000}, {1920, 1080}};

// Battery voltage is what an operator looks at first in a pass.
const QList<int> kDefaultChannels = {1};

}  // namespace

ChartWindow::ChartWindow(const Module1& store, QSettings* settings, QWidget* parent)
    : ChartWindow(&store, settings, parent) {}

ChartWindow::ChartWindow(QSettings* settings, QWidget* parent) : ChartWindow(nullptr, settings, parent) {}

ChartWindow::ChartWindow(const Module1* store, QSettings* settings, QWidget* parent)
    : QMainWindow(parent), store_(store), settings_(settings) {
    // Without a given QSettings the window makes its own and owns it, so settings_ is never null
    // afterwards.
    if (!settings_) {
        ownSettings_ = std::make_unique<QSettings>(QStringLiteral("zorv1"), QStringLiteral("zorv1-cw"));
        settings_ = ownSettings_.get();
    }
    setWindowTitle(store_ ? QStringLiteral("ZORV-I Charts") : QStringLiteral("ZORV-I Charts: archive"));
    canvas_ = new ChartCanvas(NumberText::UserDecimalSeparator());
    auto* central = new QWidget;
    auto* layout = new QHBoxLayout(central);
    layout->addWidget(MakeSidePanel());
    layout->addWidget(canvas_, 1);
    setCentralWidget(central);
    MakeToolBar();
    connect(canvas_, &ChartCanvas::FrameClicked, this, &ChartWindow::FrameClicked);

    // RestoreSettings goes through SetChannels and SetLanesShown, which use canvas_, channelList_
    // and lanesBox_, so it must come after MakeSidePanel and the canvas are made.
    RestoreSettings();
    // The plot keeps the ticked channels when given data, so the restored ticks survive this first
    // SetData.
    if (store_) canvas_->Plot().SetData(*store_);
}

ChartWindow::~ChartWindow() {
    // A window the program closes with itself still gets its place remembered.
    if (isVisible()) SaveSettings();
}

QWidget* ChartWindow::MakeSidePanel() {
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Channels")));
    channelList_ = new QListWidget;
    // One item per table entry, in table order, so an item's row is the channel index that
    // ChannelsTicked and SetChannels use.
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        const QString unit = channel.unit.trimmed().toString();
        auto* item = new QListWidgetItem(channel.name.trimmed().toString() +
                                         (unit.isEmpty() ? QString() : QStringLiteral(" [") + unit + u']'));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        channelList_->addItem(item);
    }
    channelList_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Any one box's change sends the whole ticked set again, read from every row.
    connect(channelList_, &QListWidget::itemChanged, this, &ChartWindow::ChannelsTicked);
    column->addWidget(channelList_);
    lanesBox_ = new QCheckBox(QStringLiteral("Status lanes"));
    connect(lanesBox_, &QCheckBox::toggled, this, &ChartWindow::SetLanesShown);
    column->addWidget(lanesBox_);
    column->addStretch();
    return side;
}

void ChartWindow::MakeToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Chart"));
    bar->setMovable(false);
    allFrames_ = bar->addAction(QStringLiteral("All frames"), this, &ChartWindow::ShowAllFrames);
    allFrames_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    allFrames_->setToolTip(QStringLiteral("Show all frames again (Ctrl+0)"));
    QAction* save = bar->addAction(QStringLiteral("Save picture..."), this, &ChartWindow::SaveWithDialog);
    save->setShortcut(QKeySequence::Save);
    QAction* copy = bar->addAction(QStringLiteral("Copy picture"), this, &ChartWindow::CopyPicture);
    copy->setShortcut(QKeySequence::Copy);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Picture size: ")));
    sizeChoice_ = new QComboBox;
    // This entry carries an invalid QSize, which PictureSize reads as the chart's own size.
    sizeChoice_->addItem(QStringLiteral("As the chart"), QSize());
    for (const QSize size : kPictureSizes)
        sizeChoice_->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()), size);
    bar->addWidget(sizeChoice_);
}

void ChartWindow::Refresh() {
    // A timeline's window has no store to read again.
    if (!store_) return;
    canvas_->Plot().SetData(*store_);
    canvas_->update();
}

void ChartWindow::SetTimeline(const QList<TimedFrame>& frames) {
    canvas_->Plot().SetTimeline(frames);
    canvas_->update();
}

void ChartWindow::SetMarker(int slot) {
    ChartPlot& plot = canvas_->Plot();
    plot.SetMarker(slot);
    const double x = plot.Axis().X(slot);
    // X gives 0 outside 1..Count, so the range is checked before the view is moved. A view of
    // 100..300 with the marker at 500 becomes 400..600: same width, centred on the marker.
    if (slot >= 1 && slot <= plot.Axis().Count() && (x < plot.ViewLow() || x > plot.ViewHigh())) {
        const double half = (plot.ViewHigh() - plot.ViewLow()) / 2;
        plot.SetView(x - half, x + half);
    }
    canvas_->update();
}

int ChartWindow::Marker() const { return canvas_->Plot().Marker(); }

void ChartWindow::SetChannels(const QList<int>& channels) {
    // The boxes' signal would redraw once per box; one redraw does.
    {
        const QSignalBlocker blocker(channelList_);
        // Indexes in `channels` outside the list's rows tick nothing.
        for (int k = 0; k < channelList_->count(); ++k)
            channelList_->item(k)->setCheckState(channels.contains(k) ? Qt::Checked : Qt::Unchecked);
    }
    ChannelsTicked();
}

QList<int> ChartWindow::Channels() const { return canvas_->Plot().Channels(); }

void ChartWindow::ChannelsTicked() {
    QList<int> ticked;
    for (int k = 0; k < channelList_->count(); ++k)
        if (channelList_->item(k)->checkState() == Qt::Checked) ticked.append(k);
    canvas_->Plot().SetChannels(ticked);
    canvas_->update();
}

void ChartWindow::SetLanesShown(bool shown) {
    // toggled is sent only on a change, so the re-entry this causes from the box stops after one
    // round.
    lanesBox_->setChecked(shown);
    canvas_->Plot().SetLanesShown(shown);
    canvas_->update();
}

void ChartWindow::ShowAllFrames() {
    canvas_->Plot().ShowAll();
    canvas_->update();
}

QSize ChartWindow::PictureSize() const {
    const QSize chosen = sizeChoice_->currentData().toSize();
    // The chart's own size is taken at the moment of saving or copying, so a resized window gives
    // a picture of its new size.
    return chosen.isValid() ? chosen : canvas_->size();
}

QString ChartWindow::SavePicture(const QString& path) const {
    return ChartPicture::Save(canvas_->Plot(), path, PictureSize());
}

void ChartWindow::CopyPicture() const {
    QApplication::clipboard()->setImage(ChartPicture::Image(canvas_->Plot(), PictureSize()));
}

void ChartWindow::SaveWithDialog() {
    // The dialog adds the chosen kind's ending to a bare name before it asks
    // about replacing a file, so the question is about the file written.
    QFileDialog dialog(this, QStringLiteral("Save picture"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = {QStringLiteral("PNG picture (*.png)"),
                                 QStringLiteral("SVG drawing (*.svg)")};
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // Picking the SVG filter makes a bare name end in svg, and picking any other makes it end in
    // png.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
        dialog.setDefaultSuffix(filter == filters[1] ? QStringLiteral("svg") : QStringLiteral("png"));
    });
    // A cancelled dialog saves nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    const QString error = SavePicture(path);
    if (!error.isEmpty())
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The picture was not saved to %1:\n%2").arg(path, error));
}

void ChartWindow::closeEvent(QCloseEvent* event) {
    SaveSettings();
    QMainWindow::closeEvent(event);
}

// The store's window and a timeline's keep their settings apart.
QString ChartWindow::Key(const char* name) const {
    // The same names under two groups, for example ChartWindow/lanes and ArchiveChartWindow/lanes.
    return (store_ ? QStringLiteral("ChartWindow/") : QStringLiteral("ArchiveChartWindow/")) +
           QString::fromLatin1(name);
}

void ChartWindow::SaveSettings() const {
    settings_->setValue(Key("geometry"), saveGeometry());
    QStringList channels;
    for (const int k : Channels()) channels << QString::number(k);
    // Stored as indexes joined by commas, for example ticks on channels 1, 4 and 7 give "1,4,7".
    settings_->setValue(Key("channels"), channels.join(u','));
    settings_->setValue(Key("lanes"), canvas_->Plot().LanesShown());
    settings_->sync();
}

void ChartWindow::RestoreSettings() {
    // On the first run there is no saved geometry and restoreGeometry fails, so the window takes
    // 1000 by 720.
    if (!restoreGeometry(settings_->value(Key("geometry")).toByteArray())) resize(1000, 720);
    QList<int> channels = kDefaultChannels;
    // A saved empty string, with no channel ticked, splits to an empty list. The default applies
    // only when the key was never written.
    if (settings_->contains(Key("channels"))) {
        channels.clear();
        for (const QString& k : settings_->value(Key("channels")).toString().split(u',', Qt::SkipEmptyParts))
            channels.append(k.toInt());
    }
    SetChannels(channels);
    // Lanes are shown unless a saved choice says otherwise.
    SetLanesShown(settings_->value(Key("lanes"), true).toBool());
}
