#include "archive/Archive.h"
#include "frame/Module1.h"
#include "window/archive/WindowSharing.h"
#include "window/mainwindow/Form1.h"
#include "window/mainwindow/QuitAfterFirstPaint.h"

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

// `zorv1-cw [FILE]`, as a file manager starts it: the log to open, as File >
// Open would. `--load FILE` is the same, the name scripts have used; after
// `--` the next word is FILE even if it begins with a hyphen. Other options
// are passed over, as they always were; of several names the first counts.
QString LogArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == QStringLiteral("--load") || word == QStringLiteral("--")) return arguments.value(i + 1);
        if (!word.startsWith(u'-')) return word;
    }
    return {};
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

    const QStringList arguments = app.arguments();
    Module1 store;
    Form1 form(store);
    form.OpenArchive = [](QString& error) { return Archive::Open(Archive::DefaultPath(), error); };
    // Made after the window, so that it ends first: its forwarder works on
    // the queue of the window's archive.
    WindowSharing sharing;
    form.Share = [&sharing](ShareQueue* queue) { return sharing.Share(queue); };
    form.RecallSettings();
    // One option for measuring the window, not for operators: it ends the
    // program once the window has painted itself.
    if (arguments.contains(QStringLiteral("--quit-after-show"))) new QuitAfterFirstPaint(&form);
    // Opened once the event loop runs, with the window up to hold the message
    // about a log that cannot be read.
    if (const QString log = LogArgument(arguments); !log.isEmpty())
        QTimer::singleShot(0, &form, [&form, log] { form.OpenLog(log); });
    form.show();
    return app.exec();
}
