// The habits of a desktop program: Ctrl+O and Ctrl+Q, a navigator worked from
// the keyboard, a log dropped from a file manager, Tools > Recent logs and the
// choice of Tools > Find frames anywhere kept from one run to the next. Each
// opens and exits through the File menu's own paths.
#include "window/mainwindow/Form1.h"

#include "window/mainwindow/LogDropFilter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>

namespace {

const QString kRecentLogsKey = QStringLiteral("Form1/recentLogs");
const QString kFindAnywhereKey = QStringLiteral("Form1/findAnywhere");
const QString kKeepFramesKey = QStringLiteral("Form1/keepFrames");
constexpr qsizetype kRecentLogs = 8;

// The navigator's keys and how many frames each moves it. Left and Right on a
// horizontal QScrollBar by themselves move it back on Right and on on Left,
// and Page Up and Page Down by its page step, one frame here; that step
// stays, so a click beside the thumb moves as it always did. Home and End go
// to the first and last frame as they are.
const struct {
    Qt::Key key;
    int frames;
} kNavigatorKeys[] = {{Qt::Key_Left, -1}, {Qt::Key_Right, 1},    {Qt::Key_Up, -1},
                      {Qt::Key_Down, 1},  {Qt::Key_PageUp, -10}, {Qt::Key_PageDown, 10}};

}  // namespace

void Form1::BuildHabits() {
    // Window-wide shortcuts rather than the actions' own, which would show
    // beside the menu captions; they trigger the menu commands themselves.
    const struct {
        QKeySequence keys;
        QAction* command;
    } commandKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_O), MenuFileOpen},
                       {QKeySequence(Qt::CTRL | Qt::Key_Q), MenuFileExit}};
    for (const auto& [keys, command] : commandKeys)
        connect(new QShortcut(keys, this), &QShortcut::activated, command, &QAction::trigger);

    // Tab reaches the navigator once a load has enabled it; each key then
    // moves it once, so the Change event runs once and shows the frame.
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    for (const auto& [key, frames] : kNavigatorKeys) {
        auto* move = new QShortcut(QKeySequence(key), HScroll1, nullptr, nullptr, Qt::WidgetShortcut);
        connect(move, &QShortcut::activated, HScroll1,
                [this, frames] { HScroll1->setValue(HScroll1->value() + frames); });
    }

    auto* drops = new LogDropFilter([this](const QString& path) { OpenLog(path); }, this);
    setAcceptDrops(true);
    installEventFilter(drops);
    for (QWidget* control : findChildren<QWidget*>())
        if (control->acceptDrops()) control->installEventFilter(drops);

    // The rule the menu shows is the one the next start begins with, whether
    // the operator chose it or a log from audio did (which needs it).
    connect(MenuToolsAnywhere, &QAction::toggled, this,
            [this](bool on) { ProgramSettings().setValue(kFindAnywhereKey, on); });
    // Keeping frames is the operator's choice: an archive that fails turns it
    // off for this run only, and the next start tries again.
    connect(MenuToolsKeep, &QAction::triggered, this,
            [this](bool on) { ProgramSettings().setValue(kKeepFramesKey, on); });

    MnuTools->addSeparator();
    MnuToolsRecent = MnuTools->addMenu(QStringLiteral("Recent logs"));
    // Read when the menu opens: another copy of the program may have opened
    // logs since, or written the station file.
    connect(MnuTools, &QMenu::aboutToShow, this, &Form1::UpdateRecentMenu);
    connect(MnuTools, &QMenu::aboutToShow, this, &Form1::UpdateShareCommand);
}

QSettings& Form1::ProgramSettings() {
    if (Settings) return *Settings;
    if (!ownSettings_)
        ownSettings_ = std::make_unique<QSettings>(QStringLiteral("zorv1"), QStringLiteral("zorv1-cw"));
    return *ownSettings_;
}

void Form1::RecallSettings() {
    // Quietly: the choice is stored already. Only the rule of the next load
    // changes; nothing on display is read again.
    {
        const QSignalBlocker quiet(MenuToolsAnywhere);
        MenuToolsAnywhere->setChecked(ProgramSettings().value(kFindAnywhereKey, false).toBool());
    }
    // The archive opens now, and the note under the window tells at once if
    // it cannot.
    if (ProgramSettings().value(kKeepFramesKey, false).toBool()) MenuToolsKeep_Click(true);
}

void Form1::RememberLog(const QString& path) {
    // Full paths, so a log opened by a name relative to the working folder of
    // that time opens from anywhere.
    const QString log = QFileInfo(path).absoluteFilePath();
    QStringList logs = ProgramSettings().value(kRecentLogsKey).toStringList();
    logs.removeAll(log);
    logs.prepend(log);
    ProgramSettings().setValue(kRecentLogsKey, logs.mid(0, kRecentLogs));
}

QString Form1::LastLogFolder() {
    for (const QString& log : ProgramSettings().value(kRecentLogsKey).toStringList())
        if (const QFileInfo folder(QFileInfo(log).absolutePath()); folder.isDir()) return folder.filePath();
    return QDir::homePath();
}

void Form1::MenuToolsRecent_Click(const QString& path) {
    // A log that is gone has been told about like any unreadable one; one
    // that is only unreadable for now (a permission, a busy disk) stays.
    if (OpenLog(path) || QFileInfo::exists(path)) return;
    QStringList logs = ProgramSettings().value(kRecentLogsKey).toStringList();
    logs.removeAll(path);
    ProgramSettings().setValue(kRecentLogsKey, logs);
}

void Form1::UpdateRecentMenu() {
    MnuToolsRecent->clear();
    for (const QString& log : ProgramSettings().value(kRecentLogsKey).toStringList()) {
        // A "&" in a name would mark an access key; doubled it stays itself.
        QString caption = QDir::toNativeSeparators(log);
        QAction* entry = MnuToolsRecent->addAction(caption.replace(u'&', QStringLiteral("&&")));
        connect(entry, &QAction::triggered, this, [this, log] { MenuToolsRecent_Click(log); });
    }
    MnuToolsRecent->menuAction()->setEnabled(!MnuToolsRecent->isEmpty());
}
