/*
 * Adapts XlsxWriter to FrameOutput. The choice picks the leading columns, each frame becomes one
 * row, and Finish returns the workbook's outcome.
 */
#include "output/XlsxOutput.h"

XlsxOutput::XlsxOutput(const QString& path, const Choice& choice)
    : sheet_(path, {.origins = choice.origins,
                    .archive = choice.archive,
                    .merged = choice.merged,
                    .doubtful = choice.doubtful}) {}

void XlsxOutput::Frame(const FrameRecord& frame) { sheet_.Add(frame); }

QString XlsxOutput::Finish(const std::function<bool()>& calledOff) { return sheet_.Finish(calledOff); }
