// The main of the benchmarks that time real widgets: one QApplication on Qt's
// offscreen platform (unless the environment asks for another) in the Fusion
// style, as the program and the window tests use, around the benchmark run.
#include <QApplication>
#include <QStyleFactory>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
