#include "frame/ChannelTable.h"

#include "platform/NumberText.h"

QString ChannelText(const tBeacon& beacon, int channel, QChar decimalSeparator) {
    if (channel < 0 || channel >= ChannelTable::kCount) return {};
    const ChannelTable::Channel& c = ChannelTable::kChannels[static_cast<std::size_t>(channel)];
    switch (c.form) {
    case ChannelTable::Form::Fixed2: return NumberText::FormatFixed2(beacon.*c.number, decimalSeparator);
    case ChannelTable::Form::StoredText: return beacon.*c.text;
    case ChannelTable::Form::PlainNumber:
        return NumberText::GeneralNumberText(beacon.*c.number, decimalSeparator);
    }
    return {};
}
