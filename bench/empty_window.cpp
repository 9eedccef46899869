// Start-up baseline for zorv1-cw: an empty main window with a menu bar, built
// the same way (Fusion style, fixed size, centred), nothing else. With
// --quit-after-show it ends once the window has painted itself.
#include "window/mainwindow/QuitAfterFirstPaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("empty"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open"));
    file->addAction(QStringLiteral("Exit"));
    window.menuBar()->addAction(QStringLiteral("Info"));
    window.setCentralWidget(new QWidget);
    window.setFixedSize(641, 642 + window.menuBar()->sizeHint().height());
    if (app.arguments().contains(QStringLiteral("--quit-after-show"))) new QuitAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
