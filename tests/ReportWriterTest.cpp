// The batch decoder's prepared report writer against the window's report:
// Windows1252::Encode(FrameReport(FrameFormat::Decode(line), separator)) for
// edge frames and for random frame lines, with several decimal separators.
#include "output/ReportWriter.h"
#include "frame/FrameFormat.h"
#include "output/FrameReport.h"
#include "platform/Windows1252.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

QByteArray Plain(const QString& line, QChar separator) {
    return Windows1252::Encode(FrameReport(FrameFormat::Decode(line), separator));
}

QByteArray Prepared(const ReportWriter& writer, const QString& line) {
    std::vector<char> room(ReportWriter::kMaxReport);
    const char* end = writer.AppendReport(room.data(), line);
    return QByteArray(room.data(), end - room.data());
}

// "." and "," as the locales give them, and one the code page lacks (the
// Arabic decimal separator), which the report writes as "?".
const QChar kSeparators[] = {u'.', u',', QChar(0x066B)};

const char16_t* const kEdgeFrames[] = {
    u"ZORV00000000000000000000000000",
    u"ZORVFFFFFFFFFFFFFFFFFFFFFFFFFF",
    u"ZORV9CC450A3B200001A2C80005E60",
    u"ZORV123456789abcdef0123456789a",
    // Tabs in fields, the status word and the raw texts; line feeds are skipped too.
    u"ZORV\t9C4FFA3B21\tAB1A2C80005E6\t",
    u"ZORV30C450A3B200001\t18FFFFFF\n\n",
    // Prefixes: "0X" and "&H" read as no digits in two characters, as a
    // prefix in four.
    u"ZORV0X&H0x&h0X18&H1F0X&H0x&h0X",
    // Status words: negative ("F012"), both memory bits ("0018" shows "???"),
    // no digits at all.
    u"ZORV30C4FFA3B2QRM!F012805E5E60",
    u"ZORV30C4FFA3B20000001880005E60",
    u"ZORV30C4FFA3B2QRM!QRM!80005E60",
    // Battery Current's longest values push the bar right.
    u"ZORV30C4FFA3B20000000080005E60",
    u"ZORV30C400A3B20000000080005E60",
    // Beyond ASCII: Windows-1252 letters, the euro sign (0x80), characters
    // the code page lacks, a surrogate pair, a private-use character.
    u"ZORV30C450A3B2\u00C4\u00C4\u00C4\u00C40X1880005E6\u00D6",
    u"ZORV\u20AC\u00FFC450A3B2\u4E2D\u4E2D\u20AC\u00E91A2C80005E60",
    u"ZORV30C450A3B2\U0001F600\U0001F6001A2C80\uE0005E60\uE001",
    u"ZORV\uFF10\uFF11C450A3B200001A2C80005E60",
};

TEST(ReportWriterTest, EdgeFramesAsTheWindowWritesThem) {
    for (const QChar separator : kSeparators) {
        const ReportWriter writer(separator);
        for (const char16_t* frame : kEdgeFrames) {
            const QString line = QString::fromUtf16(frame);
            ASSERT_EQ(line.size(), FrameFormat::kLength) << line.toStdString();
            EXPECT_EQ(Prepared(writer, line), Plain(line, separator))
                << line.toStdString() << " with separator U+" << std::hex
                << static_cast<int>(separator.unicode());
        }
    }
}

// Every value of every two-character field, in every field at once: frame h
// has the byte h in each field of two characters and in both bytes of the
// four-character ones.
TEST(ReportWriterTest, EveryFieldValue) {
    for (const QChar separator : kSeparators) {
        const ReportWriter writer(separator);
        for (int h = 0; h < 256; ++h) {
            const QString byte = QStringLiteral("%1").arg(h, 2, 16, QLatin1Char('0'));
            QString line = QStringLiteral("ZORV");
            while (line.size() < FrameFormat::kLength) line += (h % 2 ? byte.toUpper() : byte);
            ASSERT_EQ(Prepared(writer, line), Plain(line, separator)) << line.toStdString();
        }
    }
}

// Random frame lines drawn from hexadecimal digits in both cases, the
// characters HexValue skips or reads as prefixes, and characters beyond ASCII.
TEST(ReportWriterTest, RandomFramesAsTheWindowWritesThem) {
    const QString pool = QString::fromUtf16(
        u"0123456789ABCDEFabcdef0123456789ABCDEF\t\n&HhXx!?|\"\u00C4\u00D8\u20AC\u0081\u4E2D\uE000\uFFFF");
    std::mt19937 random(20240611);
    std::uniform_int_distribution<qsizetype> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> anyUnit(1, 0xFFFF);
    std::uniform_int_distribution<int> percent(0, 99);
    for (const QChar separator : kSeparators) {
        const ReportWriter writer(separator);
        for (int n = 0; n < 3000; ++n) {
            QString line = QStringLiteral("ZORV");
            while (line.size() < FrameFormat::kLength) {
                line +=
                    percent(random) < 3 ? QChar(static_cast<char16_t>(anyUnit(random))) : pool[pick(random)];
            }
            ASSERT_EQ(Prepared(writer, line), Plain(line, separator)) << n;
        }
    }
}

}  // namespace
