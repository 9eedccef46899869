// The chart window's redraw on Qt's offscreen platform, with all eleven
// channels ticked and the status lanes shown over 200 frames, at the window's
// opening size:
//   BM_MarkerMove   the marker moved to the next frame, then a repaint of
//                   the chart (what following the main window's navigator costs);
//   BM_Refresh      the store read again (after a load or a new frame), then
//                   a repaint of the chart.
#include "bench/LogGenerator.h"
#include "frame/Module1.h"
#include "pipeline/LoadPastedText.h"
#include "window/chart/ChartCanvas.h"
#include "window/chart/ChartWindow.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// The window over 200 frames, everything ticked, settings in a folder of its
// own so the operator's are neither read nor written.
struct Window {
    Window() {
        LogGenerator generator;
        std::string text;
        for (int frame = 0; frame < Module1::kCapacity; ++frame) generator.AppendFrame(text);
        LoadPastedText(store, QString::fromStdString(text));
        window.Refresh();  // the window was made over the empty store
        window.SetChannels({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        window.SetLanesShown(true);
        window.resize(1000, 720);
        window.show();
        // Until the window is exposed a repaint draws nothing.
        while (!window.windowHandle() || !window.windowHandle()->isExposed()) QApplication::processEvents();
        window.Canvas()->repaint();
    }
    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    Module1 store;
    ChartWindow window{store, &settings};
};

void BM_MarkerMove(benchmark::State& state) {
    Window w;
    int slot = 0;
    for (auto _ : state) {
        slot = slot % w.store.BeaconCount + 1;
        w.window.SetMarker(slot);
        w.window.Canvas()->repaint();
    }
    state.counters["frames"] = w.store.BeaconCount;
}

void BM_Refresh(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.window.Refresh();
        w.window.Canvas()->repaint();
    }
    state.counters["frames"] = w.store.BeaconCount;
}

BENCHMARK(BM_MarkerMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace
