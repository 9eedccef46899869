#include "presentation/PlotChannel.h"

#include "decoding/Module1.h"
#include "platform/MSChart.h"
#include "platform/NumberText.h"
#include "presentation/ChannelPlotValue.h"
#include "window/Form1.h"

#include <QGroupBox>
#include <QLabel>

void PlotChannel(Form1& form, const Module1& store, std::int16_t k) {
    // Captions as they stand, trailing blanks included.
    form.Frame1->setTitle(form.Label1[k]->text() + QStringLiteral("  [") + form.Label2[k]->text() +
                          QStringLiteral("]"));
    if (store.BeaconCount <= 0) return;

    MSChart& chart = *form.MSChart1;
    chart.SetRowCount(store.BeaconCount);
    for (int i = 1; i <= store.BeaconCount; ++i) {
        chart.SetRow(i);
        chart.SetColumn(1);
        // Text in the window's separator; the chart reads it back with the
        // same one, so the plotted value keeps its 15 significant digits.
        chart.SetData(NumberText::GeneralNumberText(ChannelPlotValue(store.Beacon(i), k),
                                                    form.DecimalSeparator()));
        chart.SetRowLabel(QString::number(i));
    }
}
