#include "archive/ArchiveColumns.h"

#include "frame/ChannelTable.h"
#include "frame/FrameFormat.h"
#include "frame/StatusTexts.h"

namespace ArchiveColumns {

const std::vector<Column>& Values() {
    static const std::vector<Column> columns = [] {
        std::vector<Column> list;
        for (const ChannelTable::Channel& channel : ChannelTable::kChannels)
            list.push_back({channel.csvColumn, channel.text == nullptr});
        for (const StatusTable::Item& item : StatusTable::Items()) list.push_back({item.csvColumn, false});
        return list;
    }();
    return columns;
}

void Decode(QStringView frameLine, std::vector<QVariant>& values) {
    values.clear();
    const tBeacon beacon = FrameFormat::Decode(frameLine);
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        if (channel.text) values.emplace_back(beacon.*channel.text);
        else values.emplace_back(beacon.*channel.number);
    }
    for (QString& text : StatusTexts(beacon.StatusWord)) values.emplace_back(std::move(text));
}

}  // namespace ArchiveColumns
