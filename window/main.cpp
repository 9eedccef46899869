#include "decoding/Module1.h"
#include "window/Form1.h"
#include "window/QuitAfterFirstPaint.h"

#include <QAction>
#include <QApplication>
#include <QStringList>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kProgram = "zorv1-cw";

// Without a display Qt would end the program with an abort; the operator gets
// a plain sentence instead.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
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

}  // namespace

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

    // Two options for measuring and inspecting the window, not for operators:
    //   --quit-after-show  ends the program once the window has painted itself;
    //   --load FILE        runs File > Open once, with FILE as the dialog's answer.
    const QStringList arguments = app.arguments();
    Module1 store;
    Form1 form(store);
    if (arguments.contains(QStringLiteral("--quit-after-show"))) new QuitAfterFirstPaint(&form);
    const qsizetype load = arguments.indexOf(QStringLiteral("--load"));
    if (load > 0 && load + 1 < arguments.size()) {
        const QString path = arguments[load + 1];
        form.CommonDialog1.SetBackend([&form, path](const CommonDialog&) {
            form.CommonDialog1.SetBackend(nullptr);  // later opens ask the operator
            return path;
        });
        QTimer::singleShot(0, form.MenuFileOpen, &QAction::trigger);
    }
    form.show();
    return app.exec();
}
