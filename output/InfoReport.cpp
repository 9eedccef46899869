/*
 * Composes the report block from plain texts: each row is padded with PadRight to fixed columns
 * around a bar, and ComposeReport stacks the frame text, the dash rule and the rows, each ended by
 * CR LF.
 */
#include "output/InfoReport.h"

#include "output/PadRight.h"

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kNameWidth = 22;
constexpr int kChannelHalfWidth = 33;
}  // namespace

QString ComposeReportRow(const ReportRow& row) {
    const QString channelHalf = PadRight(row.channelName, kNameWidth) + QStringLiteral(": ") + row.value +
                                QLatin1Char(' ') + row.unit;
    return PadRight(channelHalf, kChannelHalfWidth) + QStringLiteral(" |  ") +
           PadRight(row.statusName, kNameWidth) + QStringLiteral(": ") + row.statusText;
}

QString ComposeReport(const QString& frameText, const std::array<ReportRow, kReportRows>& rows) {
    QString report;
    // Room for 13 lines of about 80 characters: the frame text, the rule and the eleven rows.
    report.reserve(13 * 80);
    report += frameText + kLineEnd;
    report += QString(kReportRuleLength, u'-') + kLineEnd;
    for (const ReportRow& row : rows) report += ComposeReportRow(row) + kLineEnd;
    return report;
}
