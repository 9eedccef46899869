#include "window/mainwindow/Form1.h"

#include "archive/Archive.h"
#include "frame/ChannelTable.h"
#include "frame/DoubtfulFields.h"
#include "frame/StatusTexts.h"
#include "output/AudioLog.h"
#include "output/FrameView.h"
#include "output/TeeSink.h"
#include "platform/NumberText.h"
#include "window/archive/ArchiveView.h"
#include "window/archive/KeepSink.h"
#include "window/audio/AudioDecodeJob.h"
#include "window/audio/ListenSession.h"
#include "window/audio/SoundInput.h"
#include "window/chart/ChannelSeries.h"
#include "window/chart/ChartWindow.h"
#include "window/chart/DoubtLook.h"
#include "window/dialogs/Info.h"
#include "window/dialogs/StationDialog.h"
#include "window/mainwindow/ChannelChart.h"
#include "window/mainwindow/FrameStyle.h"
#include "window/mainwindow/PasteProgress.h"
#include "window/mainwindow/Twips.h"
#include "window/mainwindow/WindowFonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

#include <algorithm>

// Pictures live in a static library, whose resources the linker would drop
// unless something registers them.
static void InitPictures() { Q_INIT_RESOURCE(pictures); }

namespace {

constexpr int kClientWidth = 9615;
constexpr int kClientHeight = 9630;
constexpr int kRowTop = 360;
constexpr int kRowStep = 240;

const QColor kGrey(224, 224, 224);
const QColor kPasteGrey(240, 240, 240);
const QColor kLightYellow(255, 255, 192);
const QColor kFileNameText(128, 128, 128);

// Places a control at a layout position given in twips.
void Place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsRect(left, top, width, height));
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A text box on the grey background: the same grey behind its text.
QLineEdit* GreyLineEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    SetColour(edit, QPalette::Base, kGrey);
    return edit;
}

QLabel* Caption(QWidget* parent, QStringView text) {
    auto* label = new QLabel(text.toString(), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

QChar Form1::DefaultDecimalSeparator() { return NumberText::UserDecimalSeparator(); }

Form1::Form1(Module1& store, QChar decimalSeparator, QWidget* parent)
    : QMainWindow(parent), CommonDialog1(this), store_(store), decimalSeparator_(decimalSeparator) {
    InitPictures();
    // Fixed border with a close box only: no minimise, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ZORV-I CW Telemetry Decoder"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/icon.png")));
    setFont(WindowFonts::Regular());
    SetColour(this, QPalette::Window, kGrey);
    SetColour(this, QPalette::WindowText, Qt::black);

    // The archive's sink is behind every load; it keeps nothing until asked.
    keep_ = std::make_unique<KeepSink>([this](const QString& reason) {
        KeepFailed(QStringLiteral("The archive could not be written: %1.").arg(reason));
    });
    followTee_ = std::make_unique<TeeSink>(static_cast<FrameSink&>(*this), *keep_);
    BuildMenus();
    UpdateShareCommand();
    // Below the menus: the fixed client area and, under it, the note of frames
    // a load passed over; the window grows to show that note.
    body_ = new QWidget(this);
    setCentralWidget(body_);
    auto* client = new QWidget(body_);
    client->setFixedSize(Twips(kClientWidth), Twips(kClientHeight));
    BuildTopControls(client);
    BuildTelemetryRows();
    BuildStatusRows();
    BuildChartFrame(client);
    BuildBottomLine(client);
    BuildReportNote(client);
    BuildLoadNote();
    PlainFrames();
    ConnectEvents();
    BuildHabits();

    FitWindow();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed = geometry();
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
}

// Out of line, where Info and the archive are complete: the launcher holds a
// QPointer<Info>, the window its archive.
// The chart window goes first: it saves its place into the settings on its
// way out, and the window's own settings go with the window's members.
// Listening stops first, so the log gets the line at hand; the closing window
// takes in no more frames, that line's neither.
Form1::~Form1() {
    StopFollow();
    StopListening(QString());
    delete chartWindow_;
    // Sending and the archive's view end before the archive they use.
    if (MenuToolsShare->isChecked() && Share) Share(nullptr);
    delete archiveView_;
}

void Form1::BuildMenus() {
    // Plain captions: no "&", so no access keys and no shortcuts.
    MnuFile = menuBar()->addMenu(QStringLiteral("File"));
    MenuFileOpen = MnuFile->addAction(QStringLiteral("Open"));
    MenuFileExit = MnuFile->addAction(QStringLiteral("Exit"));
    MnuInfo = menuBar()->addAction(QStringLiteral("Info"));
    MnuTools = menuBar()->addMenu(QStringLiteral("Tools"));
    MenuToolsFollow = AddTool("Follow log", &Form1::MenuToolsFollow_Click, Checkable | Disabled);
    MenuToolsAnywhere = AddTool("Find frames anywhere", &Form1::MenuToolsAnywhere_Click, Checkable);
    MenuToolsNearMisses = AddTool("Near misses...", &Form1::MenuToolsNearMisses_Click, Disabled);
    MenuToolsChart = AddTool("Chart window", &Form1::MenuToolsChart_Click);
    MenuToolsProgress =
        AddTool("Frame progress in paste box", &Form1::MenuToolsProgress_Click, Checkable | OnToggle);
    MenuToolsExport = AddTool("Export frames...", &Form1::MenuToolsExport_Click);
    MenuToolsDecodeAudio =
        AddTool("Decode audio file...", &Form1::MenuToolsDecodeAudio_Click, SeparatorBefore);
    MenuToolsListen = AddTool("Listen to sound card", &Form1::MenuToolsListen_Click, Checkable);
    MenuToolsKeep =
        AddTool("Keep frames in the archive", &Form1::MenuToolsKeep_Click, Checkable | SeparatorBefore);
    MenuToolsArchive = AddTool("Archive...", &Form1::MenuToolsArchive_Click);
    MenuToolsStation = AddTool("Station...", &Form1::MenuToolsStation_Click);
    MenuToolsShare = AddTool("Share frames", &Form1::MenuToolsShare_Click, Checkable | Disabled);
}

template <typename Handler>
QAction* Form1::AddTool(const char* caption, Handler handler, int flags) {
    if (flags & SeparatorBefore) MnuTools->addSeparator();
    QAction* action = MnuTools->addAction(QString::fromUtf8(caption));
    action->setCheckable(flags & Checkable);
    action->setEnabled(!(flags & Disabled));
    if (flags & OnToggle) connect(action, &QAction::toggled, this, handler);
    else connect(action, &QAction::triggered, this, handler);
    return action;
}

void Form1::BuildTopControls(QWidget* client) {
    // The separator under the menu bar runs past both edges of the client area.
    Line1 = new QWidget(client);
    Line1->setGeometry(Twips(-840), 0, Twips(10560) - Twips(-840), 1);
    Line1->setAutoFillBackground(true);
    SetColour(Line1, QPalette::Window, palette().color(QPalette::WindowText));

    Text4 = new QPlainTextEdit(client);
    Place(Text4, 120, 120, 9375, 1335);
    Text4->setFont(WindowFonts::PasteBox());
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text4->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves the focus as in any form; a typed tab would only reload the
    // box with a line that is no longer a frame. Pasted tabs stay in the text.
    Text4->setTabChangesFocus(true);
    Text4Progress = new PasteProgress(Text4);
    SetColour(Text4, QPalette::Base, kPasteGrey);

    Text6 = GreyLineEdit(client);
    Place(Text6, 120, 1440, 8775, 360);
    Text6->setFont(WindowFonts::FrameText());

    Command1 = new QPushButton(QStringLiteral("Clear"), client);
    Place(Command1, 8880, 1440, 615, 375);

    Frame2 = new QGroupBox(QStringLiteral("Telemetry"), client);
    Place(Frame2, 120, 1920, 3735, 3255);
    Frame2->setFont(WindowFonts::Bold());

    Frame3 = new QGroupBox(QStringLiteral("Satellite Status"), client);
    Place(Frame3, 3960, 1920, 5535, 3255);
    Frame3->setFont(WindowFonts::Bold());
}

void Form1::BuildTelemetryRows() {
    for (int i = 0; i < kRows; ++i) {
        const auto& channel = ChannelTable::kChannels[static_cast<std::size_t>(i)];
        const int top = kRowTop + kRowStep * i;

        // Buttons that share Frame2 form one exclusive group.
        Option1[i] = new QRadioButton(Frame2);
        Place(Option1[i], 240, top, 255, 255);

        Label1[i] = Caption(Frame2, channel.name);
        Label1[i]->setFont(WindowFonts::Regular());
        Place(Label1[i], 600, top, 1935, 255);

        Text1[i] = new QLineEdit(Frame2);
        Text1[i]->setFont(WindowFonts::Regular());
        Text1[i]->setReadOnly(true);
        // Rows overlap by three pixels: the next box covers this one's bottom,
        // so the text sits at the top, level with the row's caption.
        Text1[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Place(Text1[i], 2520, top, 735, 285);

        // The units of Status and the Sun Sensor rows sit a little further left
        // and wider; Uplink Command's single blank stays in the common place.
        Label2[i] = Caption(Frame2, channel.unit);
        Label2[i]->setFont(WindowFonts::Regular());
        if (i >= 6 && i <= 8) {
            Place(Label2[i], 3240, top, 375, 255);
        } else {
            Place(Label2[i], 3360, top, 255, 255);
        }
    }
    Option1[1]->setChecked(true);
}

void Form1::BuildStatusRows() {
    // Created first so that the status boxes lie on top where they overlap it.
    Image1 = new QLabel(Frame3);
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/satellite.png")));
    Image1->setScaledContents(true);
    Place(Image1, 3480, 360, 2160, 2595);

    for (int j = 0; j < kRows; ++j) {
        const int top = kRowTop + kRowStep * j;
        Label3[j] = Caption(Frame3, StatusTable::Items()[static_cast<std::size_t>(j)].name);
        Label3[j]->setFont(WindowFonts::Regular());
        SetColour(Label3[j], QPalette::WindowText, Qt::black);
        const int width = j == 0 ? 1695 : j == 1 ? 1815 : 1935;
        Place(Label3[j], 240, top, width, 255);

        Text3[j] = new QLineEdit(Frame3);
        Text3[j]->setFont(WindowFonts::Regular());
        Text3[j]->setReadOnly(true);
        Text3[j]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetColour(Text3[j], QPalette::Base, kLightYellow);
        Place(Text3[j], 2160, top, 1455, 285);
    }
}

void Form1::BuildChartFrame(QWidget* client) {
    Frame1 = new QGroupBox(client);
    Place(Frame1, 120, 5280, 9375, 3855);
    Frame1->setFont(WindowFonts::Bold());

    // Reads the plotted number texts back with the separator the window
    // writes them in.
    MSChart1 = new ChannelChart(decimalSeparator_, Frame1);
    MSChart1->setFont(WindowFonts::Regular());
    Place(MSChart1, 120, 240, 9135, 3495);
    MSChart1->setToolTip(QStringLiteral("graphical value"));
}

void Form1::BuildBottomLine(QWidget* client) {
    Text7 = GreyLineEdit(client);
    Text7->setFrame(false);
    SetColour(Text7, QPalette::Text, kFileNameText);
    Place(Text7, 120, 9240, 7215, 255);

    Text2 = GreyLineEdit(client);
    Text2->setFrame(false);
    Text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text2->setReadOnly(true);
    SetColour(Text2, QPalette::Text, palette().color(QPalette::WindowText));
    Place(Text2, 7560, 9240, 735, 285);
    positionPlace_ = Text2->geometry();
    fileNamePlace_ = Text7->geometry();

    HScroll1 = new QScrollBar(Qt::Horizontal, client);
    Place(HScroll1, 8400, 9240, 1095, 255);
    HScroll1->setRange(1, 32767);
    HScroll1->setValue(1);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setEnabled(false);
}

// A note to the operator in a box, a warning until told otherwise.
QLabel* Form1::NoteLabel(QWidget* parent) {
    auto* note = new QLabel(parent);
    note->setWordWrap(true);
    note->setFrameShape(QFrame::Box);
    note->setMargin(3);
    note->setAutoFillBackground(true);
    SetNoteLook(note, true);
    note->hide();
    return note;
}

// A warning is dark red on light orange; information, such as a log read or
// written, dark green on light green, so the two are told apart at a glance.
void Form1::SetNoteLook(QLabel* note, bool warning) {
    SetColour(note, QPalette::Window, warning ? QColor(255, 228, 200) : QColor(226, 240, 218));
    SetColour(note, QPalette::WindowText, warning ? QColor(128, 0, 0) : QColor(0, 80, 0));
}

void Form1::BuildReportNote(QWidget* client) {
    // Floats over the top edge of the chart, outside any layout, so showing it
    // moves nothing; the chart is the one area the operator can spare for a
    // moment, and the note stays until a write succeeds.
    ReportNote = NoteLabel(client);
    ReportNote->setGeometry(Twips(120 + 120) + 4, Twips(5280 + 240) + 4, Twips(9135) - 8, 36);
}

void Form1::BuildLoadNote() {
    // Under the client area, as wide as the controls above it. It stays for
    // the whole load, so it hides nothing: the window grows to hold it.
    LoadNote = NoteLabel(body_);
    LoadNote->setGeometry(Twips(120), Twips(kClientHeight), Twips(9375), 36);
}

void Form1::FitWindow() {
    int height = Twips(kClientHeight);
    if (!LoadNote->isHidden()) height = LoadNote->geometry().bottom() + 1 + Twips(120);
    body_->setFixedSize(Twips(kClientWidth), height);
    setFixedSize(Twips(kClientWidth), height + menuBar()->sizeHint().height());
}

void Form1::PlainFrames() {
    // The frames draw with the window's style, less its darker fill; their
    // controls keep the style as it is.
    auto* style = new FrameStyle(QApplication::style()->name());
    style->setParent(this);
    for (QGroupBox* frame : {Frame1, Frame2, Frame3}) frame->setStyle(style);
}

void Form1::ShowFrameView(const FrameView& view) {
    for (int i = 0; i < kRows; ++i) Text1[i]->setText(view.values[static_cast<std::size_t>(i)]);
    Text6->setText(view.frameText);
    for (int j = 0; j < kRows; ++j) Text3[j]->setText(view.statusTexts[static_cast<std::size_t>(j)]);
}

namespace {

// A box's text in the doubt colour with `tip`, or back in its frame's text
// colour without a tooltip.
void MarkDoubt(QLineEdit* box, bool doubt, const QString& tip) {
    SetColour(box, QPalette::Text,
              doubt ? QColor::fromRgb(DoubtLook::kColour)
                    : box->parentWidget()->palette().color(QPalette::Text));
    box->setToolTip(doubt ? tip : QString());
}

}  // namespace

void Form1::ShowDoubtfulFields(unsigned mask) {
    const QString valueTip = DoubtLook::kValueNote.toString();
    const QString statusTip = DoubtLook::kStatusNote.toString();
    for (int i = 0; i < kRows; ++i) MarkDoubt(Text1[i], DoubtfulFields::OfChannel(mask, i), valueTip);
    for (QLineEdit* box : Text3) MarkDoubt(box, DoubtfulFields::OfStatus(mask), statusTip);
    Text6->setToolTip(mask ? QStringLiteral("Fields in doubt: %1").arg(DoubtfulFields::Text(mask))
                           : QString());
}

void Form1::ShowChannelCaption(const QString& caption) { Frame1->setTitle(caption); }

void Form1::ShowChannelRows(const ChannelSeries& series) {
    MSChart1->SetSeries(series.values, series.labels);
}

void Form1::ShowReportResult(const QString& infoPath, const QString& error) {
    reportNoteText_.clear();
    if (!error.isEmpty()) {
        const QString file = QDir::toNativeSeparators(QFileInfo(infoPath).absoluteFilePath());
        reportNoteText_ = QStringLiteral("The info file %1 could not be written: %2. "
                                         "The window shows the frame; the file is unchanged.")
                              .arg(file, error);
    }
    UpdateNote();
}

void Form1::UpdateNote() {
    if (reportNoteText_.isEmpty()) {
        ReportNote->hide();
        ReportNote->clear();
        return;
    }
    ReportNote->setText(reportNoteText_);
    ReportNote->resize(ReportNote->width(), std::max(36, ReportNote->heightForWidth(ReportNote->width())));
    ReportNote->show();
    ReportNote->raise();
}

void Form1::UpdateLoadNote() {
    // The warnings first; the strip looks like a warning while it holds one.
    QStringList sentences;
    for (const QString& part :
         {loadNoteText_, archiveNoteText_, loadInfoText_, audioNoteText_, SourceSentence()})
        if (!part.isEmpty()) sentences << part;
    if (sentences.isEmpty()) {
        LoadNote->hide();
        LoadNote->clear();
    } else {
        SetNoteLook(LoadNote, !loadNoteText_.isEmpty() || !archiveNoteText_.isEmpty());
        LoadNote->setText(sentences.join(u' '));
        LoadNote->resize(LoadNote->width(), std::max(24, LoadNote->heightForWidth(LoadNote->width())));
        LoadNote->show();
    }
    FitWindow();
}

void Form1::ShowPosition(const QString& text) {
    Text2->setText(text);
    // The frame's margins and the cursor's room come on top of the text.
    const int needed = Text2->fontMetrics().horizontalAdvance(text) + 8;
    QRect position = positionPlace_;
    QRect fileName = fileNamePlace_;
    if (needed > position.width()) {
        position.setLeft(std::max(fileName.left() + 8, position.right() + 1 - needed));
        fileName.setRight(std::min(fileName.right(), position.left() - 1));
    }
    Text2->setGeometry(position);
    Text7->setGeometry(fileName);
}
