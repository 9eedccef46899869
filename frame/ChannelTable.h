#pragma once

#include "frame/tBeacon.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <string_view>

// The eleven telemetry channels in display order. The index is shared by the
// window's value box, name label, unit label and selector, by the report row,
// by the chart and by the CSV columns. Names and units are the window's label
// captions, trailing blanks included, so the report columns come out as the
// operator sees them. Everything shown or written about a channel is in its
// row here; the frame field that fills its tBeacon member is in FrameFormat.
namespace ChannelTable {

enum class Form {
    Fixed2,       // calibrated number, "0.00" with the user's separator
    StoredText,   // the raw four characters of the frame
    PlainNumber,  // whole number 0..255 in the general conversion
};

// What the chart plots for a channel.
enum class Plot {
    Number,          // the calibrated double at full precision
    DecimalReading,  // the raw text read as a decimal number (DecimalReading)
};

struct Channel {
    QStringView name;
    QStringView unit;
    double tBeacon::*number;  // for Fixed2 and PlainNumber
    QString tBeacon::*text;   // for StoredText
    Form form;
    std::string_view csvColumn;  // CSV column of the batch decoder and the exports
    Plot plot;
};

inline constexpr int kCount = 11;

inline constexpr std::array<Channel, kCount> kChannels{{
    {u"RX S-Meter", u"V", &tBeacon::SMeter, nullptr, Form::Fixed2, "s_meter_v", Plot::Number},
    {u"Battery Voltage", u"V", &tBeacon::BatteryVoltage, nullptr, Form::Fixed2, "battery_v", Plot::Number},
    {u"Battery Current", u"mA", &tBeacon::BatteryCurrent, nullptr, Form::Fixed2, "battery_ma", Plot::Number},
    {u"3.3V Bus Voltage ", u"V", &tBeacon::Bus33Voltage, nullptr, Form::Fixed2, "bus33_v", Plot::Number},
    {u"Solar Cell Voltage", u"V", &tBeacon::SolarVoltage, nullptr, Form::Fixed2, "solar_v", Plot::Number},
    {u"Uplink Command", u" ", nullptr, &tBeacon::UplinkCommand, Form::StoredText, "uplink_command",
     Plot::DecimalReading},
    {u"Status", u" ", nullptr, &tBeacon::StatusWord, Form::StoredText, "status_word", Plot::DecimalReading},
    {u"Sun Sensor Threshold", u" ", &tBeacon::SunThreshold, nullptr, Form::PlainNumber, "sun_threshold",
     Plot::Number},
    {u"Sun Sensor Status ", u" ", &tBeacon::SunStatus, nullptr, Form::PlainNumber, "sun_status",
     Plot::Number},
    {u"Temp EPS Circuit", u"C", &tBeacon::TempEps, nullptr, Form::Fixed2, "temp_eps_c", Plot::Number},
    {u"COMM Temp", u"C", &tBeacon::TempComm, nullptr, Form::Fixed2, "temp_comm_c", Plot::Number},
}};

// The frame field (an index into FrameFormat::Fields()) that decodes into
// the record member of channel `channel` (0 to 10).
std::size_t Field(int channel);

}  // namespace ChannelTable

// The text the value box of `channel` (0..10) shows for `beacon`; empty for
// any other channel index.
QString ChannelText(const tBeacon& beacon, int channel, QChar decimalSeparator);
