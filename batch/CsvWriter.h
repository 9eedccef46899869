#pragma once

#include "decoding/tBeacon.h"

#include <cstdint>
#include <string>

// Writes frames as RFC 4180 CSV in UTF-8 with "\n" line ends. Numbers are the
// calibrated doubles as the shortest text that reads back to the same value,
// always with "." as decimal point.
class CsvWriter {
public:
    static std::string Header();
    static void AppendRow(std::string& out, std::uint64_t frameNumber, const tBeacon& frame);

    static void AppendNumber(std::string& out, double value);
    // Quotes the field when it holds a comma, a double quote, CR or LF.
    static void AppendText(std::string& out, const QString& text);
};
