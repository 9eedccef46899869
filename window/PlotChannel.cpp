#include "window/PlotChannel.h"

#include "decoding/Module1.h"
#include "presentation/ChannelSeries.h"
#include "window/ChannelChart.h"
#include "window/Form1.h"

#include <QGroupBox>

void PlotChannel(Form1& form, const Module1& store, std::int16_t k) {
    const ChannelSeries series = MakeChannelSeries(store, k);
    form.Frame1->setTitle(series.caption);
    if (store.BeaconCount <= 0) return;
    form.MSChart1->SetSeries(series.values, series.labels);
}
