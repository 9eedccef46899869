#pragma once

#include <QChar>
#include <QString>

struct ChannelSeries;
struct FrameView;

// What ShowBeacon and PlotChannel need of a display: it shows a frame's view
// and a channel's series, tells how an info file write went, and names the
// decimal separator its numbers use. The main window is one; these routines
// know nothing of its controls.
class FrameDisplay {
public:
    // The separator the frame's numbers are written with.
    virtual QChar DecimalSeparator() const = 0;
    // Shows the eleven values, the frame text and the eleven status texts.
    virtual void ShowFrameView(const FrameView& view) = 0;
    // Marks the values of the fields the frame's reading was in doubt about
    // (a DoubtfulFields mask; 0 for none), and takes the marks off the rest.
    virtual void ShowDoubtfulFields(unsigned mask) = 0;
    // After each write of the info file at `infoPath`: `error` says why it
    // could not be written, or is empty.
    virtual void ShowReportResult(const QString& infoPath, const QString& error) = 0;
    // Names the channel on the chart, leaving its rows as they are.
    virtual void ShowChannelCaption(const QString& caption) = 0;
    // Shows the series' rows on the chart (its caption is not touched).
    virtual void ShowChannelRows(const ChannelSeries& series) = 0;

protected:
    FrameDisplay() = default;
    FrameDisplay(const FrameDisplay&) = default;
    FrameDisplay& operator=(const FrameDisplay&) = default;
    ~FrameDisplay() = default;
};
