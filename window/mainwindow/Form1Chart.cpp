// Tools > Chart window and Tools > Frame progress in paste box: the two tools
// that sit beside the main window's own controls without changing them.
#include "window/mainwindow/Form1.h"

#include "frame/Module1.h"
#include "window/chart/ChartWindow.h"
#include "window/mainwindow/PasteProgress.h"

#include <QScrollBar>

ChartWindow* Form1::MenuToolsChart_Click() {
    if (!chartWindow_) {
        // A window of its own that closes with the main window; closing it
        // deletes it, and the next command opens a fresh one.
        chartWindow_ = new ChartWindow(store_, &ProgramSettings(), this);
        chartWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(chartWindow_, &ChartWindow::FrameClicked, this, [this](int slot) {
            // As if the operator had moved the navigator to that frame.
            if (slot >= HScroll1->minimum() && slot <= HScroll1->maximum()) HScroll1->setValue(slot);
        });
        UpdateChartWindow();
    }
    chartWindow_->show();
    chartWindow_->raise();
    chartWindow_->activateWindow();
    return chartWindow_;
}

void Form1::UpdateChartWindow() {
    if (!chartWindow_) return;
    chartWindow_->Refresh();
    const int slot = HScroll1->value();
    chartWindow_->SetMarker(slot >= 1 && slot <= store_.BeaconCount ? slot : 0);
}

void Form1::MenuToolsProgress_Click(bool on) { Text4Progress->SetOn(on); }

ChartWindow* Form1::OpenChartWindow() const { return chartWindow_; }
