/*
 * Fills a frame's view: each channel's value text with the given decimal separator, the frame
 * text, and the status word's texts.
 */
#include "output/FrameView.h"

FrameView MakeFrameView(const tBeacon& frame, QChar decimalSeparator) {
    FrameView view;
    for (int i = 0; i < ChannelTable::kCount; ++i) {
        view.values[static_cast<std::size_t>(i)] = ChannelText(frame, i, decimalSeparator);
    }
    view.frameText = frame.FrameText;
    view.statusTexts = StatusTexts(frame.StatusWord);
    return view;
}
