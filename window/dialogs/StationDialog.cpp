/*
 * Edits the station file. The constructor loads StationSettings from the given path into five line
 * edits and names a read error in a dark-red label. Entered turns the trimmed fields back into a
 * StationSettings and reports the first check that fails. accept writes the file only when Entered
 * finds no problem and Save reports no error, then emits Saved and closes. Otherwise the label
 * gives the reason and the dialog stays open with the fields as typed.
 */
#include "window/dialogs/StationDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Ten significant digits keep a typed place such as 49.73145 as it was; an unset value shows as an
// empty field.
QString DegreesText(std::optional<double> value) {
    return value ? QString::number(*value, 'g', 10) : QString();
}

// One of StationSettings' reasons as a sentence under the fields.
QString Sentence(const QString& why) { return why.left(1).toUpper() + why.mid(1) + u'.'; }

}  // namespace

// path_ is kept so that accept saves to the same file the fields were read from.
StationDialog::StationDialog(QWidget* parent, const QString& path) : QDialog(parent), path_(path) {
    setWindowTitle(QStringLiteral("Station"));
    StationSettings station;
    QString unreadable;
    // Only `unreadable` is looked at: the fields show whatever `station` holds afterwards, and a
    // non-empty reason is shown under them.
    StationSettings::Load(path_, station, unreadable);
    Callsign = new QLineEdit(station.callsign, this);
    Latitude = new QLineEdit(DegreesText(station.latitude), this);
    Latitude->setPlaceholderText(QStringLiteral("degrees, south negative: 49.73145"));
    Longitude = new QLineEdit(DegreesText(station.longitude), this);
    Longitude->setPlaceholderText(QStringLiteral("degrees, west negative: 8.95564"));
    // An unset NORAD number shows as an empty field, so the placeholder text appears.
    Norad = new QLineEdit(station.norad ? QString::number(*station.norad) : QString(), this);
    Norad->setPlaceholderText(QStringLiteral("the satellite's catalogue number"));
    // The network's own server shows as the empty field.
    Url = new QLineEdit(
        station.server == QLatin1String(StationSettings::kDefaultServer) ? QString() : station.server, this);
    Url->setPlaceholderText(QStringLiteral("the telemetry network's own server"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Callsign:"), Callsign);
    form->addRow(QStringLiteral("Latitude (\u00B0 N):"), Latitude);
    form->addRow(QStringLiteral("Longitude (\u00B0 E):"), Longitude);
    form->addRow(QStringLiteral("NORAD number:"), Norad);
    form->addRow(QStringLiteral("Server URL:"), Url);

    auto* hint = new QLabel(QStringLiteral("Frames are shared only with a callsign and a place, and only "
                                           "while Tools > Share frames is on."),
                            this);
    hint->setWordWrap(true);
    Problem = new QLabel(this);
    Problem->setWordWrap(true);
    QPalette warning = Problem->palette();
    warning.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Problem->setPalette(warning);
    if (!unreadable.isEmpty())
        Problem->setText(QStringLiteral("The station file could not be read: %1.").arg(unreadable));
    // The label takes no room while the file was read without trouble.
    Problem->setHidden(unreadable.isEmpty());

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accepted goes to the overridden accept, so OK checks and saves before the dialog closes.
    connect(Buttons, &QDialogButtonBox::accepted, this, &StationDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &StationDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(Problem);
    layout->addWidget(Buttons);
    setMinimumWidth(440);
}

// The fields are parsed even when they fail a check, so the returned settings are only fit to save
// while `problem` comes back empty.
StationSettings StationDialog::Entered(QString& problem) const {
    problem.clear();
    StationSettings station;
    station.callsign = Callsign->text().trimmed();
    const QString latitude = Latitude->text().trimmed();
    const QString longitude = Longitude->text().trimmed();
    const QString norad = Norad->text().trimmed();
    const QString url = Url->text().trimmed();
    station.latitude = StationSettings::ReadDegrees(latitude);
    station.longitude = StationSettings::ReadDegrees(longitude);
    station.norad = StationSettings::ReadNorad(norad);
    // An empty URL field leaves station.server as StationSettings constructs it.
    if (!url.isEmpty()) station.server = url;

    // The pattern also matches an empty callsign, so leaving the field blank passes, and the
    // refusal check below is skipped for it.
    static const QRegularExpression kCallsignForm(QStringLiteral("^[A-Za-z0-9/-]*$"));
    // The checks run in this order and the first failure sets the message. A latitude that fails
    // its own check is therefore reported before a missing longitude. A NORAD number below 1 gets
    // the range sentence before NoradRefused is asked.
    if (!kCallsignForm.match(station.callsign).hasMatch())
        problem = QStringLiteral("A callsign has letters, digits, \"/\" and \"-\" only.");
    else if (!station.callsign.isEmpty() && !StationSettings::CallsignRefused(station.callsign).isEmpty())
        problem = Sentence(StationSettings::CallsignRefused(station.callsign));
    else if (!latitude.isEmpty() &&
             (!station.latitude || !StationSettings::LatitudeRefused(*station.latitude).isEmpty()))
        problem = QStringLiteral("The latitude is a number of degrees from -90 to 90.");
    else if (!longitude.isEmpty() &&
             (!station.longitude || !StationSettings::LongitudeRefused(*station.longitude).isEmpty()))
        problem = QStringLiteral("The longitude is a number of degrees from -180 to 180.");
    else if (latitude.isEmpty() != longitude.isEmpty())
        problem = QStringLiteral("A place needs both its latitude and its longitude.");
    else if (!norad.isEmpty() && (!station.norad || *station.norad < 1))
        problem = QStringLiteral("The NORAD number is a whole number from 1 up.");
    else if (!norad.isEmpty() && !StationSettings::NoradRefused(*station.norad).isEmpty())
        problem = Sentence(StationSettings::NoradRefused(*station.norad));
    else if (!url.isEmpty() && !StationSettings::ServerRefused(url).isEmpty())
        problem = QStringLiteral("The server URL starts with http:// or https:// and names a server.");
    // The settings come back even when `problem` is set; callers must check `problem` before using
    // them.
    return station;
}

void StationDialog::accept() {
    QString problem;
    const StationSettings station = Entered(problem);
    if (problem.isEmpty()) {
        // Save returns an empty string on success; otherwise its reason is shown and the dialog
        // stays open.
        if (const QString error = station.Save(path_); !error.isEmpty())
            problem = QStringLiteral("Nothing was saved: %1.").arg(error);
    }
    if (!problem.isEmpty()) {
        Problem->setText(problem);
        Problem->show();
        // Returning without QDialog::accept keeps the dialog open with what was typed, so the
        // operator can correct it.
        return;
    }
    Problem->hide();
    // Saved is emitted before the dialog closes, once the file on disk holds the new values.
    emit Saved();
    QDialog::accept();
}
