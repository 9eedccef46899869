#include "decoding/Module1.h"
#include "window/Form1.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kProgram = "zorv1-cw";

// Without a display Qt would end the program with an abort; the operator gets
// a plain sentence instead.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// While the application starts, a fatal message (no X server at DISPLAY, a
// missing platform plugin) ends the program with that message and code 1.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, qPrintable(message));
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open its window on this display\n", kProgram);
        std::_Exit(1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "%s: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "not set); start it from a graphical desktop\n",
                     kProgram);
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    // One look on every desktop, so the fixed layout looks as drawn.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    Module1 store;
    Form1 form(store);
    form.show();
    return app.exec();
}
