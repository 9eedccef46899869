#include "batch/CsvWriter.h"

#include <charconv>

namespace {

// One table for the columns after "frame", in output order.
struct Column {
    const char* name;
    double tBeacon::*number;
    QString tBeacon::*text;
};

constexpr Column kColumns[] = {
    {"s_meter_v", &tBeacon::SMeter, nullptr},
    {"battery_v", &tBeacon::BatteryVoltage, nullptr},
    {"battery_ma", &tBeacon::BatteryCurrent, nullptr},
    {"bus33_v", &tBeacon::Bus33Voltage, nullptr},
    {"solar_v", &tBeacon::SolarVoltage, nullptr},
    {"uplink_command", nullptr, &tBeacon::UplinkCommand},
    {"status_word", nullptr, &tBeacon::StatusWord},
    {"sun_threshold", &tBeacon::SunThreshold, nullptr},
    {"sun_status", &tBeacon::SunStatus, nullptr},
    {"temp_eps_c", &tBeacon::TempEps, nullptr},
    {"temp_comm_c", &tBeacon::TempComm, nullptr},
    {"frame_text", nullptr, &tBeacon::FrameText},
};

} // namespace

std::string CsvWriter::Header() {
    std::string line = "frame";
    for (const Column& column : kColumns) {
        line += ',';
        line += column.name;
    }
    line += '\n';
    return line;
}

void CsvWriter::AppendNumber(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void CsvWriter::AppendText(std::string& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const bool quote = utf8.contains(',') || utf8.contains('"') || utf8.contains('\r') ||
                       utf8.contains('\n');
    if (!quote) {
        out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void CsvWriter::AppendRow(std::string& out, std::uint64_t frameNumber, const tBeacon& frame) {
    out += std::to_string(frameNumber);
    for (const Column& column : kColumns) {
        out += ',';
        if (column.number) AppendNumber(out, frame.*column.number);
        else AppendText(out, frame.*column.text);
    }
    out += '\n';
}
