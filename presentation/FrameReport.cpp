/*
 * Builds one frame's report without a window, filling each row from ChannelTable, ChannelText, the
 * status table's item names and StatusTexts, then handing the rows and the frame's text to
 * ComposeReport.
 */
#include "presentation/FrameReport.h"

#include "presentation/ChannelTable.h"
#include "presentation/InfoReport.h"
#include "presentation/StatusTexts.h"

QString FrameReport(const tBeacon& frame, QChar decimalSeparator) {
    const auto statusTexts = StatusTexts(frame.StatusWord);
    const auto items = StatusTable::Items();
    std::array<ReportRow, kReportRows> rows;
    // Row i pairs channel i with status item i, so both tables need at least kReportRows entries.
    for (int i = 0; i < kReportRows; ++i) {
        const auto& channel = ChannelTable::kChannels[static_cast<std::size_t>(i)];
        rows[static_cast<std::size_t>(i)] = {channel.name.toString(),
                                             ChannelText(frame, i, decimalSeparator),
                                             channel.unit.toString(),
                                             items[static_cast<std::size_t>(i)].name.toString(),
                                             statusTexts[static_cast<std::size_t>(i)]};
    }
    return ComposeReport(frame.FrameText, rows);
}
