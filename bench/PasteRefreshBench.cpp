// One change of the paste box through the whole refresh, repaint included, on
// Qt's offscreen platform. The box already holds the text (pasting it is the
// operator's action); what is timed starts at the Change event:
//   BM_Change*    the Change handler (load, refresh, plot), the chart's
//                 drawing update and a repaint of the whole window;
//   BM_Keystroke* one character typed at the end of the text (the editor's
//                 own work included), then the same drawing and repaint.
#include "bench/LogGenerator.h"
#include "frame/Module1.h"
#include "window/mainwindow/Form1.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// 200 frames among 2,000 noise lines, a frame after every ten.
QString TwoHundredFrames() {
    LogGenerator generator;
    std::string text;
    for (int line = 1; line <= 2200; ++line) {
        if (line % 11 == 0) generator.AppendFrame(text);
        else generator.AppendNoise(text);
    }
    return QString::fromStdString(text);
}

// About `bytes` of log text, a frame about every tenth line.
QString LogText(std::size_t bytes) {
    std::string text;
    LogGenerator().Append(text, bytes);
    return QString::fromStdString(text);
}

// The window with the text in its paste box, shown, in a folder of its own
// for the info file.
struct Window {
    explicit Window(const QString& text) {
        QDir::setCurrent(dir.path());
        form.show();
        form.Text4->setPlainText(text);
        form.MSChart1->Flush();
        form.repaint();
    }
    void Draw() {
        form.MSChart1->Flush();
        form.repaint();
    }
    QTemporaryDir dir;
    Module1 store;
    Form1 form{store};
};

void RunChange(benchmark::State& state, const QString& text) {
    Window window(text);
    for (auto _ : state) {
        window.form.Text4_Change();
        window.Draw();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["frames"] = window.store.BeaconCount;
}

void RunKeystroke(benchmark::State& state, const QString& text) {
    Window window(text);
    QTextCursor cursor(window.form.Text4->document());
    bool typed = false;
    for (auto _ : state) {
        // Type a blank at the end, then take it back: every iteration is one
        // change of the text.
        cursor.movePosition(QTextCursor::End);
        if (typed) cursor.deletePreviousChar();
        else cursor.insertText(QStringLiteral(" "));
        typed = !typed;
        window.Draw();
    }
    state.counters["frames"] = window.store.BeaconCount;
}

void BM_Change200Frames(benchmark::State& state) { RunChange(state, TwoHundredFrames()); }
void BM_Change100KB(benchmark::State& state) { RunChange(state, LogText(100 << 10)); }
void BM_Change1MB(benchmark::State& state) { RunChange(state, LogText(1 << 20)); }
void BM_Keystroke200Frames(benchmark::State& state) { RunKeystroke(state, TwoHundredFrames()); }
void BM_Keystroke100KB(benchmark::State& state) { RunKeystroke(state, LogText(100 << 10)); }
void BM_Keystroke1MB(benchmark::State& state) { RunKeystroke(state, LogText(1 << 20)); }

BENCHMARK(BM_Change200Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_Change100KB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_Change1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_Keystroke200Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_Keystroke100KB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(BM_Keystroke1MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);

}  // namespace
