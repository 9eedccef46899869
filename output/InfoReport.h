#pragma once

#include <QString>
#include <array>

// The report block of the info file: the frame on display as 13 plain-text
// lines, each ending in CR LF. Composed from the very texts the window shows,
// so the window and the batch decoder produce the same bytes; InfoFile writes
// it.

// The five texts of one report line: channel i beside status item i.
struct ReportRow {
    QString channelName;
    QString value;
    QString unit;
    QString statusName;
    QString statusText;
};

inline constexpr int kReportRows = 11;
inline constexpr int kReportRuleLength = 75;

// "RX S-Meter            : 0.23 V    |  FM Transmitter Power  : OFF": the
// channel half fills to column 33 (longer values push the bar right), the
// status name to 22 characters.
QString ComposeReportRow(const ReportRow& row);

// Frame text, a rule of 75 "-", then the eleven rows; CR LF after every line.
QString ComposeReport(const QString& frameText, const std::array<ReportRow, kReportRows>& rows);
