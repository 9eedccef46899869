/*
 * Builds a frame's report block from its view, so the report carries the very texts the window
 * shows; the tBeacon overload makes that view first.
 */
#include "output/FrameReport.h"

#include "output/InfoReport.h"

QString FrameReport(const FrameView& view) {
    const auto items = StatusTable::Items();
    std::array<ReportRow, kReportRows> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChannelTable::Channel& channel = ChannelTable::kChannels[i];
        // Row i pairs channel i with status item i.
        rows[i] = {channel.name.toString(), view.values[i], channel.unit.toString(), items[i].name.toString(),
                   view.statusTexts[i]};
    }
    return ComposeReport(view.frameText, rows);
}

QString FrameReport(const tBeacon& frame, QChar decimalSeparator) {
    return FrameReport(MakeFrameView(frame, decimalSeparator));
}
