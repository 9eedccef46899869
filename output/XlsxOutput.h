#pragma once

#include "output/FrameOutput.h"
#include "output/XlsxWriter.h"

// The frames as a workbook (XlsxWriter), which Finish puts in place of the
// file at its path.
class XlsxOutput : public FrameOutput {
public:
    XlsxOutput(const QString& path, const Choice& choice);

    void Frame(const FrameRecord& frame) override;
    QString Finish(const std::function<bool()>& calledOff = {}) override;

private:
    XlsxWriter sheet_;
};
