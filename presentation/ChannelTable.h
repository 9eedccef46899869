#pragma once

#include "decoding/tBeacon.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>

// The eleven telemetry channels in display order. The index is shared by the
// window's value box, name label, unit label and selector, by the report row
// and by the chart. Names and units are the window's label captions, trailing
// blanks included, so the report columns come out as the operator sees them.
namespace ChannelTable {

enum class Form {
    Fixed2,      // calibrated number, "0.00" with the user's separator
    StoredText,  // the raw four characters of the frame
    PlainNumber, // whole number 0..255 in the general conversion
};

struct Channel {
    QStringView name;
    QStringView unit;
    double tBeacon::*number;  // for Fixed2 and PlainNumber
    QString tBeacon::*text;   // for StoredText
    Form form;
};

inline constexpr int kCount = 11;

inline constexpr std::array<Channel, kCount> kChannels{{
    {u"RX S-Meter", u"V", &tBeacon::SMeter, nullptr, Form::Fixed2},
    {u"Battery Voltage", u"V", &tBeacon::BatteryVoltage, nullptr, Form::Fixed2},
    {u"Battery Current", u"mA", &tBeacon::BatteryCurrent, nullptr, Form::Fixed2},
    {u"3.3V Bus Voltage ", u"V", &tBeacon::Bus33Voltage, nullptr, Form::Fixed2},
    {u"Solar Cell Voltage", u"V", &tBeacon::SolarVoltage, nullptr, Form::Fixed2},
    {u"Uplink Command", u" ", nullptr, &tBeacon::UplinkCommand, Form::StoredText},
    {u"Status", u" ", nullptr, &tBeacon::StatusWord, Form::StoredText},
    {u"Sun Sensor Threshold", u" ", &tBeacon::SunThreshold, nullptr, Form::PlainNumber},
    {u"Sun Sensor Status ", u" ", &tBeacon::SunStatus, nullptr, Form::PlainNumber},
    {u"Temp EPS Circuit", u"C", &tBeacon::TempEps, nullptr, Form::Fixed2},
    {u"COMM Temp", u"C", &tBeacon::TempComm, nullptr, Form::Fixed2},
}};

} // namespace ChannelTable

// The text the value box of `channel` (0..10) shows for `beacon`; empty for
// any other channel index.
QString ChannelText(const tBeacon& beacon, int channel, QChar decimalSeparator);
