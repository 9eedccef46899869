#pragma once

#include "share/StationSettings.h"

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Tools > Station...: who this station is and where, for the frames it keeps
// and shares: its callsign, its place in decimal degrees (north and east
// positive), the satellite's catalogue (NORAD) number and the URL of the
// telemetry server to share with (empty: the network's own). They live in
// the station file (StationSettings, which reads and writes it for the
// batch decoder as well).
//
// OK writes what the fields hold and closes; a field that makes no sense
// (a latitude past 90 degrees, one half of a place, a callsign with blanks)
// is named under the fields, and nothing is written.
class StationDialog : public QDialog {
    Q_OBJECT

public:
    // The fields filled from the station file at `path`; a file that cannot
    // be read is named under them.
    explicit StationDialog(QWidget* parent = nullptr, const QString& path = StationSettings::DefaultPath());

    // What the fields say; `problem` names the first field that makes no sense.
    StationSettings Entered(QString& problem) const;

    QLineEdit* Callsign = nullptr;
    QLineEdit* Latitude = nullptr;
    QLineEdit* Longitude = nullptr;
    QLineEdit* Norad = nullptr;
    QLineEdit* Url = nullptr;
    QLabel* Problem = nullptr;  // why OK wrote nothing; hidden otherwise
    QDialogButtonBox* Buttons = nullptr;

    void accept() override;

signals:
    // After OK has written the station file.
    void Saved();

private:
    QString path_;
};
