// The main window's event handlers and the after-load refresh. Each handler
// runs a few fixed steps and leaves the work to the loaders, ShowBeacon and
// PlotChannel.
#include "window/mainwindow/Form1.h"

#include "frame/Module1.h"
#include "output/InfoFile.h"
#include "pipeline/LoadLogFile.h"
#include "pipeline/LoadPastedText.h"
#include "window/chart/ChartWindow.h"
#include "window/dialogs/Info.h"
#include "window/mainwindow/PlotChannel.h"
#include "window/mainwindow/PositionText.h"
#include "window/mainwindow/ShowBeacon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextDocument>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kChosen(255, 255, 192);

void SetBase(QLineEdit* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

}  // namespace

void Form1::ConnectEvents() {
    connect(MenuFileOpen, &QAction::triggered, this, &Form1::MenuFileOpen_Click);
    connect(MenuFileExit, &QAction::triggered, this, &Form1::MenuFileExit_Click);
    connect(MnuInfo, &QAction::triggered, this, &Form1::MnuInfo_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Text4, &QPlainTextEdit::textChanged, this, &Form1::Text4_Change);
    connect(MSChart1, &ChannelChart::DoubleClicked, this, &Form1::MenuToolsChart_Click);
    connect(this, &Form1::FrameShown, this, [this](int slot) {
        if (chartWindow_) chartWindow_->SetMarker(slot);
    });

    // Change comes after a completed move only, not while the thumb is
    // dragged; a lower maximum that moves the value raises it too.
    HScroll1->setTracking(false);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);

    // clicked: the operator's click, also on the button already selected.
    // A selection made by code calls the handler itself (AfterLoadRefresh).
    for (int i = 0; i < kRows; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });

    TellOperator = [this](const QString& title, const QString& message) {
        QMessageBox::warning(this, title, message);
    };
}

void Form1::MenuFileOpen_Click() {
    // A cleared name makes a cancel come back as "".
    CommonDialog1.FileName = QString();
    CommonDialog1.Filter = QStringLiteral("Log Files (Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.ShowOpen();
    OpenLog(CommonDialog1.FileName);
}

bool Form1::OpenLog(const QString& path) {
    store_.LogFileName = path;
    Text7->setText(store_.LogFileName);
    // Whatever comes of it, the log followed so far is no longer the one named.
    StopFollow();
    followPath_.clear();
    UpdateFollowCommand();
    if (path.isEmpty()) {  // the dialog was cancelled
        UpdateLoadNote();  // the frames on display are no longer named
        return false;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
    const LoadResult result = LoadLogFile(store_, path, ChosenRule(), KeepFrom(SourceOf(path)));
    if (!result.ok()) {
        // The load changed nothing, so there is nothing to refresh; only the
        // operator needs to know why nothing happened, and that the frames
        // on display are not those of the log now named.
        EndBusyPointer();
        UpdateLoadNote();
        TellOperator(windowTitle(), QStringLiteral("The log %1 could not be read: %2.")
                                        .arg(QDir::toNativeSeparators(path), result.error));
        return false;
    }
    shown_ = Shown::Log;
    shownLog_ = path;
    followPath_ = path;
    UpdateFollowCommand();
    RememberLog(path);
    NoteLoad(result);
    AfterLoadRefresh();
    return true;
}

void Form1::MenuFileExit_Click() {
    // Every window, the ownerless Info dialog included, then the event loop.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void Form1::MnuInfo_Click() { InfoLauncher.Show(); }

void Form1::Command1_Click() {
    StopFollow();
    // An empty box stays as it is: nothing changed, so no load runs.
    if (!Text4->document()->isEmpty()) Text4->setPlainText(QString());
}

void Form1::Text4_Change() {
    // The raw text, unlike toPlainText, keeps a no-break space as it is, so
    // only real blanks are dropped. It keeps the box's lines with Qt's own
    // breaks (U+2029 between paragraphs, U+2028 for Shift+Enter), which the
    // loader ends lines at as at CR LF.
    // The pasted frames replace the log's, which is then no longer on display.
    StopFollow();
    followPath_.clear();
    UpdateFollowCommand();
    shown_ = Shown::PasteBox;
    const LoadResult result =
        LoadPastedEditorText(store_, Text4->document()->toRawText(), KeepFrom(QStringLiteral("paste")));
    NoteLoad(result);
    AfterLoadRefresh();
}

void Form1::HScroll1_Change() {
    const int value = HScroll1->value();
    ShowPosition(PositionText(store_, value));
    // The maximum is a frame count, so a value above 0 is a slot; the upper
    // bound only keeps ShowBeacon to the store should that ever change.
    if (value > 0 && value <= Module1::kCapacity) ShowFrame(static_cast<std::int16_t>(value));
}

void Form1::Option1_Click(int index) {
    for (int i = 0; i < kRows; ++i) SetBase(Text1[i], kWhite);
    SetBase(Text1[index], kChosen);
    // The buttons are exclusive, so this only restates the selection.
    for (int i = 0; i < kRows; ++i)
        if (i != index) Option1[i]->setChecked(false);
    PlotChannel(*this, store_, static_cast<std::int16_t>(index));
}

void Form1::AfterLoadRefresh() {
    HScroll1->setEnabled(true);
    EndBusyPointer();

    // After a load without frames the scroll bar sits at 0 in 0..0 (see
    // below). That 0 only stood for "no frame", it is no position the
    // operator chose: with frames again the range starts at 1 and the value
    // quietly returns to 1, as on a first load.
    if (store_.BeaconCount >= 1 && HScroll1->minimum() < 1) {
        const QSignalBlocker quiet(HScroll1);
        HScroll1->setMinimum(1);
    }
    ShowPosition(PositionText(store_, HScroll1->value()));

    // A maximum below the value moves the value, and the Change handler runs
    // at once. A maximum of 0 also pulls the minimum down to 0, so after a
    // load without frames the navigator reads "#0 / 0" and offers no move.
    HScroll1->setMaximum(store_.BeaconCount);

    const int value = HScroll1->value();
    if (value >= 1 && value <= Module1::kCapacity) {
        ShowFrame(static_cast<std::int16_t>(value));
    } else {
        // No frame in this load: nothing of an earlier load may stay on show.
        // The info file keeps the header the load wrote.
        ClearFrameDisplay();
    }

    if (!Option1[0]->isChecked()) {
        Option1[0]->setChecked(true);
        Option1_Click(0);  // a selection changed by code is a Click too
    }
    // PlotChannel leaves the chart alone without frames, which would keep the
    // earlier load's curve, perhaps of another channel, under channel 0's
    // caption. A load without frames shows no rows.
    if (store_.BeaconCount <= 0) MSChart1->SetSeries({}, {});
    PlotChannel(*this, store_, 0);
    UpdateChartWindow();
}

void Form1::ShowFrame(std::int16_t slot) {
    ShowBeacon(*this, store_, slot);
    emit FrameShown(slot);
}

void Form1::ClearFrameDisplay() {
    for (QLineEdit* box : Text1) box->clear();
    Text6->clear();
    for (QLineEdit* box : Text3) box->clear();
    ShowDoubtfulFields(0);
}

void Form1::EndBusyPointer() {
    if (!busy_) return;
    busy_ = false;
    QApplication::restoreOverrideCursor();
}

void Form1::NoteLoad(const LoadResult& result) {
    loadNoteText_.clear();
    loadInfoText_.clear();
    // Listening goes on whatever is loaded; once it has stopped, where its
    // text went stays told until the next load.
    if (!listenSession_) audioNoteText_.clear();
    if (result.passedOver > 0) {
        loadNoteText_ = result.passedOver == 1
                            ? QStringLiteral("This load passed over 1 further frame: the window "
                                             "holds the first %1.")
                                  .arg(Module1::kCapacity)
                            : QStringLiteral("This load passed over %1 further frames: the window "
                                             "holds the first %2.")
                                  .arg(result.passedOver)
                                  .arg(Module1::kCapacity);
    }
    if (result.nearMissCount > 0) {
        // After the passed-over sentence the load is already named.
        const QString subject = loadNoteText_.isEmpty() ? QStringLiteral("This load") : QStringLiteral(" It");
        loadNoteText_ +=
            subject + (result.nearMissCount == 1
                           ? QStringLiteral(" found 1 near miss: Tools > Near misses... lists it.")
                           : QStringLiteral(" found %1 near misses: Tools > Near misses... lists them.")
                                 .arg(result.nearMissCount));
    }
    if (result.anywhereMarkers > 0) {
        // A log of a CW decoder program: its frames stand behind time stamps
        // or mid-line, which only the other rule reads.
        loadInfoText_ =
            result.anywhereMarkers == 1
                ? QStringLiteral("This log holds 1 \"ZORV\" marker but no frame line of its own: "
                                 "Tools > Find frames anywhere reads it.")
                : QStringLiteral("This log holds %1 \"ZORV\" markers but no frame line of its own: "
                                 "Tools > Find frames anywhere reads them.")
                      .arg(result.anywhereMarkers);
    }
    KeepNearMisses(result);
    UpdateLoadNote();
    // A load without frames starts its info file with the header, which
    // stays. With a frame, the refresh that follows shows one
    // (AfterLoadRefresh) and replaces the whole file with its report, and its
    // note with the report's: writing the header first would only cost a
    // second write of the file on every keystroke in the paste box.
    if (store_.BeaconCount <= 0) ShowReportResult(store_.InfoPath, InfoFile::WriteHeader(store_.InfoPath));
}

QString Form1::SourceSentence() const {
    // The name box shows the name the open dialog gave last; a load from the
    // paste box, a cancelled dialog or a log that could not be read leave it
    // naming a log whose frames are not (or no longer) on display.
    const QString named = store_.LogFileName;
    switch (shown_) {
    case Shown::Nothing: return {};
    case Shown::PasteBox:
        if (named.isEmpty()) return {};
        return store_.BeaconCount > 0
                   ? QStringLiteral("The frames on display come from the paste box, not from %1.")
                         .arg(QDir::toNativeSeparators(named))
                   : QStringLiteral("What the window shows comes from the paste box, which holds no frame, "
                                    "not from %1.")
                         .arg(QDir::toNativeSeparators(named));
    case Shown::Log:
        if (named == shownLog_) return {};
        QString sentence = QStringLiteral("What the window shows still comes from %1.")
                               .arg(QDir::toNativeSeparators(shownLog_));
        if (!named.isEmpty())
            sentence += QStringLiteral(" %1 could not be read.").arg(QDir::toNativeSeparators(named));
        return sentence;
    }
    return {};
}
