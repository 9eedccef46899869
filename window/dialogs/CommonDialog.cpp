#include "window/dialogs/CommonDialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

CommonDialog::CommonDialog(QWidget* owner) : owner_(owner) {}

QList<CommonDialog::FilterEntry> CommonDialog::FilterEntries() const {
    const QStringList parts = Filter.split(u'|');
    QList<FilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) entries.append({parts[i], parts[i + 1]});
    return entries;
}

QString CommonDialog::SuffixFor(int filterIndex) const {
    const QList<FilterEntry> entries = FilterEntries();
    if (filterIndex < 1 || filterIndex > entries.size()) return DefaultExt;
    const QString& pattern = entries[filterIndex - 1].pattern;
    const QString suffix = pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2) : QString();
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9]+$"));
    return kPlain.match(suffix).hasMatch() ? suffix : DefaultExt;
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
    const QList<FilterEntry> entries = FilterEntries();
    QStringList nameFilters;
    for (const FilterEntry& entry : entries) {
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
    dialog.setNameFilters(nameFilters);
    if (FilterIndex >= 1 && FilterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[FilterIndex - 1]);
    // The chosen type, 1-based (0: none). Qt gives it whole or, in versions
    // before 6.5 when the details are hidden, as the list shows it: its
    // description.
    const auto chosenType = [&] {
        const QString chosen = dialog.selectedNameFilter();
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (chosen == nameFilters[i] || chosen == entries[i].description) return static_cast<int>(i) + 1;
        return 0;
    };
    // Qt adds the suffix before it asks about a file that exists, so the
    // question names the file with the suffix the chosen type gives.
    dialog.setDefaultSuffix(SuffixFor(FilterIndex));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&] { dialog.setDefaultSuffix(SuffixFor(chosenType())); });
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    if (const int chosen = chosenType(); save && chosen > 0) FilterIndex = chosen;
    return dialog.selectedFiles().constFirst();
}
