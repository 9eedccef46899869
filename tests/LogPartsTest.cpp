#include "reading/LogParts.h"
#include "reading/LogScanner.h"

#include "tests/support/FrameCalls.h"
#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The log's frame lines as one LogScanner reading the whole log gives them.
std::vector<QString> WholeScan(const QByteArray& log) {
    QBuffer buffer;
    buffer.setData(log);
    buffer.open(QIODevice::ReadOnly);
    std::vector<QString> lines;
    LogScanner().Scan(buffer,
                      FrameCalls([&](QStringView line) { lines.push_back(line.toString()); }).AsSink());
    return lines;
}

LogParts::ReadAt FromMemory(const QByteArray& log) {
    return [log](char* into, qint64 size, qint64 offset, QString&) -> qint64 {
        const qint64 got = std::clamp<qint64>(log.size() - offset, 0, size);
        std::memcpy(into, log.constData() + offset, static_cast<std::size_t>(got));
        return got;
    };
}

const QByteArray kFrame = "ZORV9CC450A3B200001A2C80005E60";

struct PartsCase {
    const char* name;
    QByteArray log;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

// Logs whose cuts fall in every place that matters: inside CR LF, inside a
// frame, inside a long line, on a byte order mark's bytes after a line end.
const PartsCase kPartsCases[] = {
    {"CrLfLines", "qsb\r\n" + kFrame + "\r\n599\r\n" + kFrame.toLower() + "\r\n" + kFrame + "\r\n"},
    {"CrOnlyAndLfOnly", kFrame + "\r" + kFrame + "\n\n\r" + kFrame + "\r\r\n" + kFrame},
    {"MarkAtStartOnly", "\xEF\xBB\xBF" + kFrame + "\n\xEF\xBB\xBF" + kFrame + "\n" + kFrame + "\n"},
    {"BlanksAndLongLines", "  " + kFrame + "  \n" + QByteArray(300, 'z') + "\n" + QByteArray(50, ' ') +
                               kFrame + "\n" + kFrame + kFrame + "\n" + kFrame},
    {"Windows1252AndUtf8", "ZORV 9C C4 50 A3 B2 \xD8\xD8\xD8\xD8 1A2C 80 00 5E 60\r\n"
                           "zorv 9c c4 50 a3 b2 \xC3\xB8\xC3\xB8\xC3\xB8\xC3\xB8 1a2c 80 00 5e 60\n" +
                               kFrame + "\n"},
    {"NoLineEndAtAll", kFrame},
    {"Empty", ""},
};

class LogPartsTest : public testing::TestWithParam<PartsCase> {};

// Every number of parts, and so cuts all over the log, gives the frames of one
// whole reading, in order; `keep` keeps just the first of them.
TEST_P(LogPartsTest, PartsGiveTheWholeReading) {
    const QByteArray& log = GetParam().log;
    const std::vector<QString> whole = WholeScan(log);
    for (int parts = 1; parts <= std::max<int>(2, int(log.size())) && parts <= 64; ++parts) {
        for (const std::size_t keep : {std::size_t(2), std::size_t(1000)}) {
            const LogParts::Result result = LogParts::Scan(FromMemory(log), log.size(), parts, keep);
            const std::vector<QString> expected(whole.begin(),
                                                whole.begin() + std::ptrdiff_t(std::min(keep, whole.size())));
            EXPECT_TRUE(result.error.isEmpty());
            EXPECT_EQ(result.frames, qint64(whole.size())) << parts << " parts";
            EXPECT_EQ(result.first, expected) << parts << " parts, keep " << keep;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, LogPartsTest, testing::ValuesIn(kPartsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that fails in any part fails the scan, with its reason, and gives no frames.
TEST(LogPartsErrorTest, ReadErrorInAnyPartIsTold) {
    QByteArray log;
    for (int i = 0; i < 100; ++i) log += kFrame + "\r\n";
    for (const qint64 badOffset : {qint64(0), qint64(1000), qint64(3000)}) {
        const LogParts::ReadAt failing = [&](char* into, qint64 size, qint64 offset,
                                             QString& error) -> qint64 {
            if (offset <= badOffset && badOffset < offset + size) {
                error = QStringLiteral("Input/output error");
                return -1;
            }
            return FromMemory(log)(into, size, offset, error);
        };
        const LogParts::Result result = LogParts::Scan(failing, log.size(), 4, 200);
        EXPECT_EQ(result.error, QStringLiteral("Input/output error")) << badOffset;
        EXPECT_TRUE(result.first.empty());
        EXPECT_EQ(result.frames, 0);
    }
}

}  // namespace
