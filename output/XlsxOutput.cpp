#include "output/XlsxOutput.h"

XlsxOutput::XlsxOutput(const QString& path, const Choice& choice)
    : origins_(choice.origins), sheet_(path, choice.origins) {}

void XlsxOutput::Frame(const FrameRecord& frame) {
    sheet_.Add(static_cast<std::uint64_t>(frame.origin.number), frame.text,
               origins_ ? &frame.origin : nullptr);
}

QString XlsxOutput::Finish(const std::function<bool()>& calledOff) { return sheet_.Finish(calledOff); }
