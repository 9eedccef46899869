/*
 * Answers per-channel questions from the channel table. It finds the frame field that fills a
 * channel's member by comparing member pointers with FrameFormat's fields, and it builds the value
 * box text according to the row's Form.
 */
#include "frame/ChannelTable.h"

#include "frame/FrameFormat.h"
#include "platform/NumberText.h"

#include <stdexcept>

// kChannels.at throws for an index outside 0..10. Channel 0 (SMeter) matches field 1, and the
// marker never matches because it has no member.
std::size_t ChannelTable::Field(int channel) {
    const Channel& c = kChannels.at(static_cast<std::size_t>(channel));
    const auto fields = FrameFormat::Fields();
    for (std::size_t f = 0; f < fields.size(); ++f)
        if ((c.number && fields[f].number == c.number) || (c.text && fields[f].text == c.text)) return f;
    throw std::logic_error("ChannelTable: a channel without its frame field");
}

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
