// Fuzz target: the info report for any texts on display.
//
// The input is cut at NUL bytes into the frame text and the five texts of each
// of the eleven rows (UTF-8, line breaks removed: no control of the window
// shows one). The report must be 13 lines ending CR LF, built by the columns
// rule, and WriteReport must leave exactly its Windows-1252 bytes in the file,
// with no temporary file left beside it.

#include "output/InfoFile.h"
#include "output/InfoReport.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "report mismatch: %s\n", what);
    std::abort();
}

QString Pad(QString text, int width) {
    while (text.size() < width) text += u' ';
    return text;
}

// The rule written out: name to 22, ": ", value, blank, unit; that half to 33;
// " |  "; status name to 22; ": "; status text.
QString PlainRow(const ReportRow& r) {
    return Pad(Pad(r.channelName, 22) + ": " + r.value + " " + r.unit, 33) + " |  " + Pad(r.statusName, 22) +
           ": " + r.statusText;
}

// Windows-1252 written plainly: the byte whose character it is, else "?".
QByteArray PlainEncode(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) {
        char byte = '?';
        for (int b = 0; b < 256; ++b) {
            if (Windows1252::ToChar(static_cast<unsigned char>(b)) == c) {
                byte = static_cast<char>(b);
                break;
            }
        }
        bytes += byte;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<QString> texts;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& piece : bytes.split('\0')) {
        QString text = QString::fromUtf8(piece);
        text.remove(u'\r');
        text.remove(u'\n');
        texts.push_back(text);
    }
    texts.resize(1 + 5 * kReportRows);
    std::array<ReportRow, kReportRows> rows;
    for (int i = 0; i < kReportRows; ++i) {
        const QString* t = &texts[static_cast<std::size_t>(1 + 5 * i)];
        rows[static_cast<std::size_t>(i)] = {t[0], t[1], t[2], t[3], t[4]};
    }

    const QString report = ComposeReport(texts[0], rows);
    if (!report.endsWith(u"\r\n")) Fail("last line without CR LF");
    QStringList lines = report.split(QStringLiteral("\r\n"));
    lines.removeLast();
    if (lines.size() != 13) Fail("not 13 lines");
    for (const QString& line : lines)
        if (line.contains(u'\r') || line.contains(u'\n')) Fail("stray line break");
    if (lines[0] != texts[0]) Fail("line 1 is not the frame text");
    if (lines[1] != QString(75, u'-')) Fail("line 2 is not the rule");
    for (int i = 0; i < kReportRows; ++i) {
        const ReportRow& r = rows[static_cast<std::size_t>(i)];
        const QString& line = lines[2 + i];
        if (line != PlainRow(r)) Fail("row differs from the columns rule");
        const bool shortHalf =
            std::max<qsizetype>(r.channelName.size(), 22) + 2 + r.value.size() + 1 + r.unit.size() <= 33;
        if (shortHalf && line.mid(33, 4) != u" |  ") Fail("bar not in column 35");
    }

    static QTemporaryDir dir;
    if (!dir.isValid()) Fail("no temporary folder");
    const QString path = dir.filePath(QStringLiteral("fuzz.info"));
    if (!InfoFile::WriteReport(path, report).isEmpty()) Fail("report not written");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail("report not readable");
    if (file.readAll() != PlainEncode(report)) Fail("file bytes are not the report in Windows-1252");
    if (QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) !=
        QStringList{"fuzz.info"})
        Fail("something besides the report was left in the folder");
    return 0;
}
