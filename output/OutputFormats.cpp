#include "output/OutputFormats.h"

#include "output/CsvOutput.h"
#include "output/JsonOutput.h"
#include "output/ReportOutput.h"
#include "output/XlsxOutput.h"
#include "platform/ReplaceFile.h"

#include <array>

namespace {

template <typename Output>
std::unique_ptr<FrameOutput> ToStream(ByteOutput& out, const FrameOutput::Choice& choice) {
    return std::make_unique<Output>(out, choice);
}

// A text format as a file: the bytes are held and replace the file at once,
// so a failure leaves the old file as it was and no partial one.
template <typename Output>
class TextFile : public FrameOutput {
public:
    TextFile(const QString& path, const Choice& choice) : path_(path), output_(bytes_, choice) {}

    void Frame(const FrameRecord& frame) override { output_.Frame(frame); }
    QString Finish(const std::function<bool()>& calledOff) override {
        if (calledOff && calledOff()) return QStringLiteral("called off");
        return ReplaceFile(path_, bytes_.Held());
    }

private:
    QString path_;
    ByteOutput bytes_;
    Output output_;
};

template <typename Output>
std::unique_ptr<FrameOutput> ToTextFile(const QString& path, const FrameOutput::Choice& choice) {
    return std::make_unique<TextFile<Output>>(path, choice);
}

std::unique_ptr<FrameOutput> ToWorkbook(const QString& path, const FrameOutput::Choice& choice) {
    return std::make_unique<XlsxOutput>(path, choice);
}

// The window's save dialog lists the formats it offers in this order, the
// workbook first.
constexpr std::array kFormats{
    OutputFormat{"xlsx", "Spreadsheet", "xlsx", false, nullptr, ToWorkbook},
    OutputFormat{"csv", "CSV", "csv", false, ToStream<CsvOutput>, ToTextFile<CsvOutput>},
    OutputFormat{"json", "", "jsonl", true, ToStream<JsonOutput>, ToTextFile<JsonOutput>},
    OutputFormat{"report", "", "txt", false, ToStream<ReportOutput>, ToTextFile<ReportOutput>},
};

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kFormats; }

const OutputFormat* FindOutputFormat(std::string_view name) {
    for (const OutputFormat& format : kFormats)
        if (format.name == name) return &format;
    return nullptr;
}
