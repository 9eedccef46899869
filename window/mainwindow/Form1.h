#pragma once

#include "frame/FrameSink.h"
#include "frame/NearMiss.h"
#include "output/NewestFrames.h"
#include "reading/FrameReader.h"
#include "reading/LogFollower.h"
#include "reading/LogSink.h"
#include "window/dialogs/CommonDialog.h"
#include "window/dialogs/InfoDialogLauncher.h"
#include "window/mainwindow/ChannelChart.h"
#include "window/mainwindow/FrameDisplay.h"

#include <QChar>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class Archive;
class ArchiveView;
class KeepSink;
class Module1;
class ShareQueue;
class StationDialog;
struct StationSettings;
class TeeSink;
struct LoadResult;
class AudioDecodeJob;
class AudioLog;
class AudioView;
class ChartWindow;
class ListenSession;
class NearMissDialog;
class PasteProgress;
class SoundInput;
class QAction;
class QSettings;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The main window. It is the frame display ShowBeacon and PlotChannel show
// frames and channels on, and fills its own controls for them. The controls
// keep their designer names and are public so that tests can read what the
// window shows. Controls that repeat per channel or status item are arrays
// indexed 0..10.
class Form1 : public QMainWindow, public FrameDisplay, private FrameSink {
    Q_OBJECT

public:
    static constexpr int kRows = 11;

    // `store` is the program's shared state and outlives the window.
    // `decimalSeparator` is the one the value boxes use, normally the user's.
    explicit Form1(Module1& store, QChar decimalSeparator = DefaultDecimalSeparator(),
                   QWidget* parent = nullptr);
    ~Form1() override;

    Module1& Store() { return store_; }

    // The frame display.
    QChar DecimalSeparator() const override { return decimalSeparator_; }
    // The values into Text1, the frame text into Text6, the status texts into Text3.
    void ShowFrameView(const FrameView& view) override;
    // The values of fields in doubt in DoubtLook's colour, each box with a
    // tooltip that says so (the status boxes when the status word is in
    // doubt); the frame text's tooltip names the fields.
    void ShowDoubtfulFields(unsigned mask) override;
    // After each write of the info file: an error shows a note naming the file
    // and the reason over the top of the chart; a good write removes it.
    void ShowReportResult(const QString& infoPath, const QString& error) override;
    // The caption is the title of the chart's frame, Frame1.
    void ShowChannelCaption(const QString& caption) override;
    void ShowChannelRows(const ChannelSeries& series) override;

    // Event handlers (Form1Events.cpp), connected to their controls; each
    // runs its steps to the end on the window's thread.
    void MenuFileOpen_Click();
    // What File > Open does once its dialog has named `path`: shows the name,
    // loads the log and tells the operator when it cannot be read. The file
    // named on the command line, a dropped log and Tools > Recent logs open
    // through it too. True when the log was read.
    bool OpenLog(const QString& path);
    void MenuFileExit_Click();
    void MnuInfo_Click();
    void Command1_Click();
    void Text4_Change();
    void HScroll1_Change();
    void Option1_Click(int index);
    // Tools > Follow log (Form1Follow.cpp): on, the log on display is read
    // again and then followed as it grows; off, the window keeps what it shows.
    void MenuToolsFollow_Click(bool on);
    // Tools > Chart window (Form1Chart.cpp), also a double click on the chart:
    // opens the chart window, or brings the open one to the front. It follows
    // the loads, the frame on display and a followed log; a click on one of
    // its frames shows that frame here.
    ChartWindow* MenuToolsChart_Click();
    ChartWindow* OpenChartWindow() const;  // null while none is open
    // Tools > Find frames anywhere (Form1Anywhere.cpp): a log on display is
    // read again with the chosen rule (and followed with it, if followed).
    void MenuToolsAnywhere_Click(bool on);
    // Tools > Near misses...: the list of the last find-anywhere load.
    NearMissDialog* MenuToolsNearMisses_Click();
    // Tools > Frame progress in paste box.
    void MenuToolsProgress_Click(bool on);
    // Tools > Export frames... (Form1Export.cpp): the frames of the load into a file.
    void MenuToolsExport_Click();
    PasteProgress* Text4Progress = nullptr;
    // Tools > Decode audio file... (Form1AudioFile.cpp): decodes a recording of
    // the beacon on a worker thread, shown in the audio view, writes the text
    // with its times into a new log beside the recording and loads that log
    // with the find-anywhere rule. Cancel writes nothing.
    void MenuToolsDecodeAudio_Click();
    // Tools > Listen to sound card (Form1Listen.cpp): on, the sound card's
    // input is decoded live into a new log, whose lines the window takes in
    // with the find-anywhere rule as they are written; off, listening stops
    // and the log keeps what it got.
    void MenuToolsListen_Click(bool on);
    // The open audio view of a decode or of listening; null while none is open.
    AudioView* OpenAudioView() const;
    // A file decode is at work on its thread.
    bool DecodingAudio() const;
    // Tools > Keep frames in the archive (Form1Keep.cpp): on, every frame the
    // window loads (a log, the paste box, a followed log, listening, a decoded
    // recording) is stored in the station archive too, with where it came from
    // (the log's path, "paste", "listen", the recording's path) and the
    // station's callsign. An archive that cannot be opened or written is told
    // once in the note under the window, and the command goes off; the frames
    // on display stay.
    void MenuToolsKeep_Click(bool on);
    // Tools > Archive... (Form1Archive.cpp): the archive's frames over a range
    // of days, their channels' latest, least and greatest values, and their
    // chart on a timeline.
    ArchiveView* MenuToolsArchive_Click();
    ArchiveView* OpenArchiveView() const;  // null while none is open
    // Tools > Station... (Form1Station.cpp): the station's callsign, place,
    // the satellite's NORAD number and the server to share with.
    StationDialog* MenuToolsStation_Click();
    // Tools > Share frames (Form1Share.cpp): on (only with a callsign and a
    // place), the frames kept are queued in the archive for the telemetry
    // network and Share sends them; keeping goes on with it.
    void MenuToolsShare_Click(bool on);
    // Opens the station archive: the program's own (Archive::Open of
    // Archive::DefaultPath(), set by main), a fake in tests. Null with `error`
    // set when it cannot be opened. Without it there is no archive.
    std::function<std::unique_ptr<Archive>(QString& error)> OpenArchive;
    // Starts sending the frames queued in `queue` to the telemetry network, as
    // the station file says, or with null stops it. Returns "" or why it
    // cannot start. Unset, the frames wait in the queue.
    std::function<QString(ShareQueue* queue)> Share;
    // Tools > Recent logs (Form1Habits.cpp): opens a log opened before; one
    // that can no longer be found leaves the list.
    void MenuToolsRecent_Click(const QString& path);
    // What the window and the chart window remember (the recent logs, the
    // chart window's place and choices, Tools > Find frames anywhere, Tools >
    // Keep frames in the archive); the program's own settings when null.
    QSettings* Settings = nullptr;
    // Takes up the choices remembered from the last run (Tools > Find frames
    // anywhere, Tools > Keep frames in the archive), once Settings and
    // OpenArchive are as they will stay; until then the window starts with
    // the plain rule and keeps nothing. The program calls it at start.
    void RecallSettings();
    // The fixed sequence after every load.
    void AfterLoadRefresh();

    // The open dialog of File > Open.
    CommonDialog CommonDialog1;
    // The save dialog of Tools > Export frames...
    CommonDialog ExportDialog{this};
    // The open dialog of Tools > Decode audio file... and the save dialog that
    // names the log of Tools > Listen to sound card.
    CommonDialog AudioDialog{this};
    CommonDialog ListenDialog{this};
    // Makes what Listen hears: the sound card unless replaced (tests feed
    // generated audio through it).
    std::function<std::unique_ptr<SoundInput>()> MakeSoundInput;
    // Tells the operator about a log that could not be read; a warning box
    // unless replaced (tests answer it themselves).
    std::function<void(const QString& title, const QString& message)> TellOperator;
    // Keeps the program to one Info dialog, which belongs to no window.
    InfoDialogLauncher InfoLauncher;
    // How Follow log watches the log: change notification and a poll.
    LogFollower::Watch FollowWatch;

    // Menus
    QMenu* MnuFile = nullptr;
    QAction* MenuFileOpen = nullptr;
    QAction* MenuFileExit = nullptr;
    QAction* MnuInfo = nullptr;  // a title on the menu bar that acts when clicked
    QMenu* MnuTools = nullptr;
    QAction* MenuToolsFollow = nullptr;       // checkable; enabled while a log file is on display
    QAction* MenuToolsAnywhere = nullptr;     // checkable: logs are read with the find-anywhere rule
    QAction* MenuToolsNearMisses = nullptr;   // lists the near misses of the last such load
    QAction* MenuToolsChart = nullptr;        // opens the chart window
    QAction* MenuToolsProgress = nullptr;     // checkable: the paste box's "27/30" hint
    QMenu* MnuToolsRecent = nullptr;          // the logs opened last, newest first
    QAction* MenuToolsExport = nullptr;       // writes the frames of the load to a file
    QAction* MenuToolsDecodeAudio = nullptr;  // decodes a recording into a log
    QAction* MenuToolsListen = nullptr;       // checkable: decodes the sound card into a log
    QAction* MenuToolsKeep = nullptr;         // checkable: the frames loaded go into the archive too
    QAction* MenuToolsArchive = nullptr;      // shows the archive's frames over a range of days
    QAction* MenuToolsStation = nullptr;      // the station's callsign, place and server
    QAction* MenuToolsShare = nullptr;        // checkable: kept frames go to the telemetry network

    // Directly on the window
    QWidget* Line1 = nullptr;
    QPlainTextEdit* Text4 = nullptr;   // paste box
    QLineEdit* Text6 = nullptr;        // frame text
    QPushButton* Command1 = nullptr;   // "Clear"
    QGroupBox* Frame2 = nullptr;       // "Telemetry"
    QGroupBox* Frame3 = nullptr;       // "Satellite Status"
    QGroupBox* Frame1 = nullptr;       // the chart's frame
    ChannelChart* MSChart1 = nullptr;  // channel chart
    QLineEdit* Text7 = nullptr;        // log file name
    QLineEdit* Text2 = nullptr;        // position text
    QScrollBar* HScroll1 = nullptr;    // frame navigator

    // Channel rows in Frame2
    std::array<QRadioButton*, kRows> Option1{};
    std::array<QLabel*, kRows> Label1{};
    std::array<QLineEdit*, kRows> Text1{};
    std::array<QLabel*, kRows> Label2{};

    // Status rows and picture in Frame3
    QLabel* Image1 = nullptr;
    std::array<QLabel*, kRows> Label3{};
    std::array<QLineEdit*, kRows> Text3{};

    // The note about an info file that could not be written, over the top of
    // the chart; hidden otherwise.
    QLabel* ReportNote = nullptr;
    // The note strip under the client area, where the window grows to show
    // it; hidden while there is nothing to say. It tells what the operator
    // should know about what is on display: frames the last load passed over
    // (the store holds 200), near misses, why following stopped (warnings,
    // pink as the info file's note), and a log read, listening, a hint or where
    // the frames on display come from (information, in a light green).
    QLabel* LoadNote = nullptr;

signals:
    // After each frame put on display (and its report written), with its slot.
    void FrameShown(int slot);

private:
    static QChar DefaultDecimalSeparator();

    void ConnectEvents();
    void ShowFrame(std::int16_t slot);
    void ClearFrameDisplay();
    void EndBusyPointer();
    // Notes frames passed over; a load without frames starts its info file
    // with the header (a frame's report replaces the whole file otherwise).
    void NoteLoad(const LoadResult& result);
    void UpdateNote();
    void UpdateLoadNote();
    void FitWindow();

    void BuildMenus();
    // How a Tools command starts out.
    enum ToolFlag { Checkable = 1, Disabled = 2, SeparatorBefore = 4, OnToggle = 8 };
    // Adds a command to the Tools menu and connects it to `handler`, on
    // triggered (or, with OnToggle, on toggled): BuildMenus is the one place
    // the Tools commands are registered, in menu order.
    template <typename Handler>
    QAction* AddTool(const char* caption, Handler handler, int flags = 0);
    void BuildTopControls(QWidget* client);
    void BuildTelemetryRows();
    void BuildStatusRows();
    void BuildChartFrame(QWidget* client);
    void BuildBottomLine(QWidget* client);
    void BuildReportNote(QWidget* client);
    void BuildLoadNote();
    // Keys, dropped logs and the recent logs (Form1Habits.cpp).
    void BuildHabits();
    static QLabel* NoteLabel(QWidget* parent);
    // A note's look: pink for a warning, light green for information.
    static void SetNoteLook(QLabel* note, bool warning);
    void PlainFrames();

    // The window is the sink of the frames of the log on display as they
    // come, whoever reads its lines (Follow log or listening): they go into
    // the store's newest frames and on show once a piece of lines is read.
    void Frame(const FrameRecord& frame) override;
    void Missed(const NearMiss& nearMiss) override;
    void Restarted(Restart why) override;
    void Piece() override;
    // The reading rule the Tools menu chooses, for loading and following.
    FrameRule ChosenRule() const;
    void StartFollow();
    // The log on display is the one listening writes: the window takes its
    // lines as listening writes them (listenFeed_), without reading the file.
    void FollowFromListening();
    void StopFollow();
    // Frames of the log on display are being taken in as it grows.
    bool Following() const;
    // Puts the frames read since the last look into the store and on show.
    void ShowFollowed();
    void FollowGone(const QString& reason);
    void UpdateFollowCommand();
    // Brings an open chart window up to date with the store.
    void UpdateChartWindow();
    // Puts the navigator's text in its box. A text with a time is wider than
    // the box: the box then grows to the left over the end of the log name's
    // box, and goes back to its place for a plain text.
    void ShowPosition(const QString& text);
    int CheckedChannel() const;
    QSettings& ProgramSettings();
    void RememberLog(const QString& path);
    // The folder of the newest recent log that is still there, where the
    // operator worked last; the home folder when there is none.
    QString LastLogFolder();
    void UpdateRecentMenu();

    // The audio view, made when first needed and brought to the front.
    AudioView* ShowAudioView();
    // Loads the log an audio decode or listening writes, with the
    // find-anywhere rule its time stamps need.
    bool OpenAudioLog(const QString& path);
    // Adds a warning to the note under the window (after a load's own).
    void AddToLoadNote(const QString& sentence);
    // Adds information about the load on display to that note.
    void AddToLoadInfo(const QString& sentence);
    // Where the frames on display come from, when that is not the log whose
    // name the window shows; empty otherwise.
    QString SourceSentence() const;
    void DecodeFinished();

    // The archive, opened when first needed and kept for the window's life;
    // null with `error` set when it cannot be opened.
    Archive* TheArchive(QString& error);
    // Before each load: where its frames come from, for the archive. The
    // sink that keeps them, or null while keeping is off.
    FrameSink* KeepFrom(const QString& source);
    // What the archive is told a log's frames come from: the recording an
    // audio decode wrote it from, "listen" for listening's own, else the log.
    QString SourceOf(const QString& log) const;
    // Keeping stops and the note under the window says why.
    void KeepFailed(const QString& sentence);
    void UpdateShareCommand();
    // The station file as it stands (Form1Station.cpp).
    static StationSettings StationNow();
    // Ends listening; a `failure` is told to the operator.
    void StopListening(QString failure);
    void UpdateAudioCommands();

    Module1& store_;
    QChar decimalSeparator_;
    QWidget* body_ = nullptr;  // the client area and the load note below it
    bool busy_ = false;        // the busy pointer of a log load is on
    QString reportNoteText_;   // why the info file could not be written
    // The note under the window in parts. Warnings: frames the last load
    // passed over, its near misses, or why following stopped.
    QString loadNoteText_;
    QString loadInfoText_;   // information about the last load: the log an audio decode wrote, a hint
    QString audioNoteText_;  // listening: into which log, or where the text heard went once stopped
    // Where the frames on display come from: a log (shownLog_), the paste
    // box, or nowhere yet.
    enum class Shown { Nothing, Log, PasteBox };
    Shown shown_ = Shown::Nothing;
    QString shownLog_;

    QString followPath_;  // the log on display, which Follow log follows; empty after other loads
    NewestFrames newest_;
    std::unique_ptr<LogSink> followSink_;
    std::unique_ptr<LogFollower> follower_;
    // followSink_ when listening feeds it the lines of its log (and after
    // listening has stopped, until the follow ends); null otherwise.
    LogSink* listenFeed_ = nullptr;
    QPointer<ChartWindow> chartWindow_;
    QPointer<NearMissDialog> nearMissDialog_;
    QStringList nearMisses_;  // of the last load, as told (a bounded list)
    qint64 nearMissCount_ = 0;
    void KeepNearMisses(const LoadResult& result);
    void AddNearMiss(const NearMiss& nearMiss);
    void UpdateNearMissCommand();
    QRect positionPlace_;                     // Text2's own place
    QRect fileNamePlace_;                     // Text7's own place
    std::unique_ptr<QSettings> ownSettings_;  // made when first needed, if Settings is null

    QPointer<AudioView> audioView_;
    std::unique_ptr<AudioDecodeJob> decodeJob_;  // the file decode at work, or done and not yet taken in
    std::unique_ptr<SoundInput> soundInput_;     // while listening
    std::unique_ptr<ListenSession> listenSession_;
    std::unique_ptr<AudioLog> listenLog_;  // the growing log listening writes
    QString listenPath_;

    std::unique_ptr<Archive> archive_;
    std::unique_ptr<KeepSink> keep_;
    std::unique_ptr<TeeSink> followTee_;  // the window, and keep_, for a followed log
    QHash<QString, QString> logSources_;  // logs written from audio, by full path: their source
    QString archiveNoteText_;             // why keeping stopped (a warning), until the next load
    QPointer<ArchiveView> archiveView_;
    QPointer<StationDialog> stationDialog_;
};
