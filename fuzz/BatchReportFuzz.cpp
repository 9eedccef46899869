// Fuzz target: the batch decoder's prepared report for any frame line.
//
// The input is read as UTF-16 code units: the first chooses the decimal
// separator, the next thirty make the frame line (padded with "0"). The
// prepared block must be byte for byte the window's report,
// Windows1252::Encode(FrameReport(FrameFormat::Decode(line), separator)).

#include "frame/FrameFormat.h"
#include "output/FrameReport.h"
#include "output/ReportWriter.h"
#include "platform/Windows1252.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char16_t> units(size / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    // The separators a locale gives, and any other character now and then.
    static const QChar kSeparators[] = {u'.', u',', QChar(0x066B)};
    QChar separator = kSeparators[0];
    if (!units.empty()) separator = units[0] < 0xF000 ? kSeparators[units[0] % 3] : QChar(units[0]);
    QString line;
    for (std::size_t i = 1; i < units.size() && line.size() < FrameFormat::kLength; ++i)
        line += QChar(units[i]);
    while (line.size() < FrameFormat::kLength) line += u'0';

    // Making the texts takes a while: one writer per separator.
    static std::map<char16_t, std::unique_ptr<ReportWriter>> writers;
    if (writers.size() > 16 && !writers.count(separator.unicode())) writers.clear();
    auto& writer = writers[separator.unicode()];
    if (!writer) writer = std::make_unique<ReportWriter>(separator);
    std::vector<char> room(ReportWriter::kMaxReport);
    const char* end = writer->AppendReport(room.data(), line);
    const QByteArray prepared(room.data(), end - room.data());
    if (prepared != Windows1252::Encode(FrameReport(FrameFormat::Decode(line), separator))) {
        std::fprintf(stderr, "prepared report differs from the window's\n");
        std::abort();
    }
    return 0;
}
