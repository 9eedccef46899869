#pragma once

#include <QString>

// One decoded beacon frame: the calibrated channel values, the two raw
// four-character fields, and the frame regrouped into its fields.
// A record no frame has filled holds 0 in every number and empty texts.
struct tBeacon {
    double SMeter = 0;          // V
    double BatteryVoltage = 0;  // V
    double BatteryCurrent = 0;  // mA, negative while charging from the array
    double Bus33Voltage = 0;    // V
    double SolarVoltage = 0;    // V
    QString UplinkCommand;      // characters 15-18 of the frame, as they stand
    QString StatusWord;         // characters 19-22 of the frame, as they stand
    double SunThreshold = 0;    // raw byte 0..255
    double SunStatus = 0;       // raw byte 0..255
    double TempEps = 0;         // deg C
    double TempComm = 0;        // deg C
    QString FrameText;          // the 30 characters as twelve groups joined by blanks

    bool operator==(const tBeacon&) const = default;
};
