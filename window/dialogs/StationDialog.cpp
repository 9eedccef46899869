#include "window/dialogs/StationDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kGroup = QStringLiteral("station");
const QString kCallsign = QStringLiteral("callsign");
const QString kLatitude = QStringLiteral("latitude");
const QString kLongitude = QStringLiteral("longitude");
const QString kNorad = QStringLiteral("norad");
const QString kUrl = QStringLiteral("url");

// A number of degrees within `limit` either way, written with "." as every
// program reads it; nothing for an empty or wrong text.
std::optional<double> Degrees(const QString& text, double limit) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > limit) return std::nullopt;
    return value;
}

std::optional<qint64> CatalogueNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 1) return std::nullopt;
    return value;
}

QString DegreesText(std::optional<double> value) {
    return value ? QString::number(*value, 'g', 10) : QString();
}

}  // namespace

QString StationDialog::FilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/zorv1/station.ini");
}

StationDialog::Station StationDialog::Read() {
    QSettings file(FilePath(), QSettings::IniFormat);
    file.beginGroup(kGroup);
    Station station;
    station.callsign = file.value(kCallsign).toString().trimmed();
    station.latitude = Degrees(file.value(kLatitude).toString(), 90);
    station.longitude = Degrees(file.value(kLongitude).toString(), 180);
    station.norad = CatalogueNumber(file.value(kNorad).toString());
    station.url = file.value(kUrl).toString().trimmed();
    return station;
}

QString StationDialog::Write(const Station& station) {
    const QString path = FilePath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("the folder %1 could not be made")
            .arg(QDir::toNativeSeparators(QFileInfo(path).path()));
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(kGroup);
    const auto put = [&file](const QString& key, const QString& value) {
        if (value.isEmpty()) file.remove(key);
        else file.setValue(key, value);
    };
    put(kCallsign, station.callsign);
    put(kLatitude, DegreesText(station.latitude));
    put(kLongitude, DegreesText(station.longitude));
    put(kNorad, station.norad ? QString::number(*station.norad) : QString());
    put(kUrl, station.url);
    file.endGroup();
    // QSettings writes the file whole under a new name and then puts it in
    // place, so a failed write leaves the old one as it was.
    file.sync();
    if (file.status() != QSettings::NoError)
        return QStringLiteral("%1 could not be written").arg(QDir::toNativeSeparators(path));
    return {};
}

StationDialog::StationDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Station"));
    const Station station = Read();
    Callsign = new QLineEdit(station.callsign, this);
    Latitude = new QLineEdit(DegreesText(station.latitude), this);
    Latitude->setPlaceholderText(QStringLiteral("degrees, south negative: 49.73145"));
    Longitude = new QLineEdit(DegreesText(station.longitude), this);
    Longitude->setPlaceholderText(QStringLiteral("degrees, west negative: 8.95564"));
    Norad = new QLineEdit(station.norad ? QString::number(*station.norad) : QString(), this);
    Norad->setPlaceholderText(QStringLiteral("the satellite's catalogue number"));
    Url = new QLineEdit(station.url, this);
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
    Problem->hide();

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &StationDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &StationDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(Problem);
    layout->addWidget(Buttons);
    setMinimumWidth(440);
}

StationDialog::Station StationDialog::Entered(QString& problem) const {
    problem.clear();
    Station station;
    station.callsign = Callsign->text().trimmed();
    station.url = Url->text().trimmed();
    const QString latitude = Latitude->text().trimmed();
    const QString longitude = Longitude->text().trimmed();
    const QString norad = Norad->text().trimmed();
    station.latitude = Degrees(latitude, 90);
    station.longitude = Degrees(longitude, 180);
    station.norad = CatalogueNumber(norad);

    static const QRegularExpression kCallsignForm(QStringLiteral("^[A-Za-z0-9/-]*$"));
    if (!kCallsignForm.match(station.callsign).hasMatch())
        problem = QStringLiteral("A callsign has letters, digits, \"/\" and \"-\" only.");
    else if (!latitude.isEmpty() && !station.latitude)
        problem = QStringLiteral("The latitude is a number of degrees from -90 to 90.");
    else if (!longitude.isEmpty() && !station.longitude)
        problem = QStringLiteral("The longitude is a number of degrees from -180 to 180.");
    else if (latitude.isEmpty() != longitude.isEmpty())
        problem = QStringLiteral("A place needs both its latitude and its longitude.");
    else if (!norad.isEmpty() && !station.norad)
        problem = QStringLiteral("The NORAD number is a whole number from 1 up.");
    else if (const QUrl url(station.url, QUrl::StrictMode);
             !station.url.isEmpty() &&
             (!url.isValid() || url.host().isEmpty() ||
              (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))))
        problem = QStringLiteral("The server URL starts with http:// or https:// and names a server.");
    return station;
}

void StationDialog::accept() {
    QString problem;
    const Station station = Entered(problem);
    if (problem.isEmpty()) {
        if (const QString error = Write(station); !error.isEmpty())
            problem = QStringLiteral("Nothing was saved: %1.").arg(error);
    }
    if (!problem.isEmpty()) {
        Problem->setText(problem);
        Problem->show();
        return;
    }
    Problem->hide();
    emit Saved();
    QDialog::accept();
}
