#pragma once

#include "window/chart/TimedFrame.h"

#include <QList>
#include <QMainWindow>
#include <QSize>
#include <memory>

class ChartCanvas;
class Module1;
class QAction;
class QCheckBox;
class QComboBox;
class QListWidget;
class QSettings;

// A window of its own for studying a pass: any of the eleven channels over the
// frames of the store, one panel per unit stacked over one frame axis, the
// status items as lanes, a marker at the frame on display. The wheel zooms the
// frame axis and a drag pans it; "All frames" shows all of them again. The
// picture can be saved as PNG or SVG or copied, at the window's size or a
// chosen one. Its size, place, ticked channels and lanes are remembered.
//
// The window only reads the store: Refresh() after a load or a new frame.
//
// Made without a store, it charts the frames it is given (SetTimeline) on a
// timeline of UTC times, as the archive view does for a range of days or
// months; it remembers its place and choices apart from the store's window.
class ChartWindow : public QMainWindow {
    Q_OBJECT
public:
    // `settings` keeps what the window remembers; without one the program's
    // own settings (organisation "zorv1", application "zorv1-cw") are used.
    explicit ChartWindow(const Module1& store, QSettings* settings = nullptr, QWidget* parent = nullptr);
    // A window of a timeline, empty until SetTimeline.
    explicit ChartWindow(QSettings* settings, QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Reads the store again: values, status lanes, frame axis. A timeline's
    // window has no store and stays as it is.
    void Refresh();
    // Charts `frames` (in time order) on the timeline, its whole span in view.
    void SetTimeline(const QList<TimedFrame>& frames);
    // Marks the frame in `slot` (0: no marker), bringing it into view when
    // the view is zoomed elsewhere.
    void SetMarker(int slot);
    int Marker() const;

    // Channel indexes 0..10 to show; the boxes follow.
    void SetChannels(const QList<int>& channels);
    QList<int> Channels() const;
    void SetLanesShown(bool shown);
    void ShowAllFrames();

    // The size pictures are made at: the chosen one, or the chart's own.
    QSize PictureSize() const;
    // Saves the picture (PNG or SVG by the name's ending) at PictureSize(),
    // replacing the file whole; empty on success, else the reason.
    QString SavePicture(const QString& path) const;
    void CopyPicture() const;

    ChartCanvas* Canvas() const { return canvas_; }
    QListWidget* ChannelList() const { return channelList_; }
    QComboBox* SizeChoice() const { return sizeChoice_; }
    QAction* AllFramesAction() const { return allFrames_; }

signals:
    // The operator clicked the point or status cell of the frame in `slot`.
    void FrameClicked(int slot);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ChartWindow(const Module1* store, QSettings* settings, QWidget* parent);
    QWidget* MakeSidePanel();
    void MakeToolBar();
    void ChannelsTicked();
    void SaveWithDialog();
    void SaveSettings() const;
    void RestoreSettings();
    QString Key(const char* name) const;

    const Module1* store_ = nullptr;  // null for a timeline
    std::unique_ptr<QSettings> ownSettings_;
    QSettings* settings_;
    ChartCanvas* canvas_ = nullptr;
    QListWidget* channelList_ = nullptr;
    QCheckBox* lanesBox_ = nullptr;
    QComboBox* sizeChoice_ = nullptr;
    QAction* allFrames_ = nullptr;
};
