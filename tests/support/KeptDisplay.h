#pragma once

#include "output/FrameView.h"
#include "window/chart/ChannelSeries.h"
#include "window/mainwindow/FrameDisplay.h"

#include <QStringList>
#include <vector>

// A frame display that is no window: it keeps, in order, everything it is
// asked to show, so a test can see what ShowBeacon and PlotChannel hand over.
class KeptDisplay : public FrameDisplay {
public:
    explicit KeptDisplay(QChar decimalSeparator) : decimalSeparator_(decimalSeparator) {}

    QChar DecimalSeparator() const override { return decimalSeparator_; }
    void ShowFrameView(const FrameView& view) override { views.push_back(view); }
    void ShowDoubtfulFields(unsigned mask) override { doubts.push_back(mask); }
    void ShowReportResult(const QString& infoPath, const QString& error) override {
        reportResults << infoPath << error;
    }
    void ShowChannelCaption(const QString& caption) override { captions << caption; }
    void ShowChannelRows(const ChannelSeries& series) override { rows.push_back(series); }

    std::vector<FrameView> views;
    std::vector<unsigned> doubts;  // the mask shown with each view
    QStringList reportResults;     // path and error of each write, in turn
    QStringList captions;
    std::vector<ChannelSeries> rows;

private:
    QChar decimalSeparator_;
};
