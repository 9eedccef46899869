#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Tools > Station...: who this station is and where, for the frames it keeps
// and shares: its callsign, its place in decimal degrees (north and east
// positive), the satellite's catalogue (NORAD) number and the URL of the
// telemetry server to share with (empty: the network's own). They live in
// the station file, $XDG_CONFIG_HOME/zorv1/station.ini (~/.config when
// unset), section [station], keys callsign, latitude, longitude, norad and
// url, where the batch decoder finds them too; this class is the window's one
// reader and writer of that file.
//
// OK writes what the fields hold and closes; a field that makes no sense
// (a latitude past 90 degrees, one half of a place, a callsign with blanks)
// is named under the fields, and nothing is written.
class StationDialog : public QDialog {
    Q_OBJECT

public:
    struct Station {
        QString callsign;
        std::optional<double> latitude;
        std::optional<double> longitude;
        std::optional<qint64> norad;
        QString url;

        // Nothing is shared without a callsign and a place.
        bool CanShare() const { return !callsign.isEmpty() && latitude && longitude; }
        bool operator==(const Station&) const = default;
    };

    static QString FilePath();
    // The station file as it stands; a missing file, or a value that makes no
    // sense, reads as not set.
    static Station Read();
    // Replaces what the station file says with `station` (other keys stay).
    // Returns "" or why the file could not be written.
    static QString Write(const Station& station);

    // The fields filled from the station file.
    explicit StationDialog(QWidget* parent = nullptr);

    // What the fields say; `problem` names the first field that makes no sense.
    Station Entered(QString& problem) const;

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
};
