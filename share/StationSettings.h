#pragma once

#include <QString>
#include <optional>

// The station as it shares frames with the telemetry network: who heard the
// frames, where, which satellite they are from and where they go. Kept in the
// station file, which the window writes and the batch decoder reads.
// Sharing is opt-in: nothing is sent without a callsign and a location.
struct StationSettings {
    // The network's public telemetry endpoint, taking frames by the Simple
    // Downlink Sharing convention.
    static constexpr char kDefaultServer[] = "https://db.satnogs.org/api/telemetry/";

    QString callsign;
    std::optional<double> latitude;   // degrees, north positive
    std::optional<double> longitude;  // degrees, east positive
    // The satellite's NORAD catalogue number; none is built in.
    std::optional<qint64> norad;
    QString server = QString::fromLatin1(kDefaultServer);

    // $XDG_CONFIG_HOME/zorv1/station.ini (~/.config when unset).
    static QString DefaultPath();

    // Reads the station file at `path`; a missing file gives the defaults.
    // False with `error` set when the file cannot be read or holds a value
    // that is not one (a latitude of "north", say).
    static bool Load(const QString& path, StationSettings& settings, QString& error);
    // Writes the settings into the station file at `path` as a whole (its
    // folder made when missing), keeping whatever else the file holds; the
    // old file stays as it was when the new one cannot be written. Returns
    // an empty string on success, otherwise the reason, ready to show.
    QString Save(const QString& path) const;

    // Why frames cannot be shared with these settings; empty when they can.
    QString SharingRefused() const;
    // The first thing sharing needs: who the station is and where.
    bool HasCallsignAndPlace() const { return !callsign.isEmpty() && latitude && longitude; }

    bool operator==(const StationSettings&) const = default;

    // What is wrong with one value, ready to show; empty when nothing is.
    static QString CallsignRefused(const QString& callsign);
    static QString LatitudeRefused(double degrees);
    static QString LongitudeRefused(double degrees);
    static QString NoradRefused(qint64 number);
    static QString ServerRefused(const QString& url);

    // Number texts as the station file and the command line write them:
    // decimal degrees with a "." ("49.73145", "-8.9"), the catalogue number
    // in decimal digits. Nullopt for anything else.
    static std::optional<double> ReadDegrees(const QString& text);
    static std::optional<qint64> ReadNorad(const QString& text);
};
