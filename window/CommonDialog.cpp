#include "window/CommonDialog.h"

#include <QFileDialog>
#include <QStringList>

CommonDialog::CommonDialog(QWidget* owner) : owner_(owner) {}

QList<CommonDialog::FilterEntry> CommonDialog::FilterEntries() const {
    const QStringList parts = Filter.split(u'|');
    QList<FilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) entries.append({parts[i], parts[i + 1]});
    return entries;
}

void CommonDialog::ShowOpen() {
    // Called through a copy, so a backend may replace itself while it answers.
    const Backend backend = backend_;
    FileName = backend ? backend(*this) : AskWithFileDialog(false);
}

void CommonDialog::ShowSave() {
    const Backend backend = backend_;
    FileName = backend ? backend(*this) : AskWithFileDialog(true);
}

QString CommonDialog::AskWithFileDialog(bool save) {
    // Qt reads a name filter's patterns from its last parentheses, so each
    // description is followed by its own pattern in parentheses, and the type
    // list, told to hide those details, shows the description exactly as
    // given, parentheses of its own included. Qt's own dialog does so on every
    // desktop; a native one may show other texts.
    QStringList nameFilters;
    for (const FilterEntry& entry : FilterEntries()) {
        // "*.*" stands for every file on the system the list was written for;
        // here it would leave out names without a dot.
        const QString pattern = entry.pattern == u"*.*" ? QStringLiteral("*") : entry.pattern;
        nameFilters << entry.description + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    QFileDialog dialog(owner_);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    if (save && !OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's save dialog asks before it returns the name of a file that exists.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setNameFilters(nameFilters);
    if (FilterIndex >= 1 && FilterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[FilterIndex - 1]);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    if (const qsizetype chosen = nameFilters.indexOf(dialog.selectedNameFilter()); save && chosen >= 0)
        FilterIndex = static_cast<int>(chosen) + 1;
    return dialog.selectedFiles().constFirst();
}
