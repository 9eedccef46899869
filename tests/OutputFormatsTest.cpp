// The output table both programs write from: a text format gives the same
// bytes as a file (the window's Export frames...) as on a stream (the batch
// decoder), and a file is replaced only by a finished output.
#include "output/OutputFormats.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Three frames through `output`, the second with a time and a line.
void HandThree(FrameOutput& output) {
    for (int n = 1; n <= 3; ++n) {
        const QString line = FrameLines::Frame(n);
        FrameOrigin origin;
        origin.number = n;
        if (n == 2) {
            origin.line = 7;
            origin.time = QDateTime::fromMSecsSinceEpoch(1796000000123, QTimeZone::utc());
        }
        output.Frame({line, origin});
    }
}

struct FormatCase {
    const char* name;
    bool origins;
};

class OutputFormatsTest : public testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormatsTest, TextFormatsWriteTheSameBytesToAFileAsToAStream) {
    const FrameOutput::Choice choice{GetParam().origins, u','};
    int textFormats = 0;
    for (const OutputFormat& format : OutputFormats()) {
        if (!format.toStream) continue;
        ++textFormats;
        ByteOutput held;
        const std::unique_ptr<FrameOutput> stream = format.toStream(held, choice);
        HandThree(*stream);
        ASSERT_EQ(stream->Finish(), "");
        EXPECT_FALSE(held.Held().isEmpty()) << format.name;

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frames"));
        const std::unique_ptr<FrameOutput> file = format.toFile(path, choice);
        HandThree(*file);
        ASSERT_EQ(file->Finish(), "") << format.name;
        EXPECT_EQ(FileBytes(path), held.Held()) << format.name;
    }
    EXPECT_EQ(textFormats, 3);
}

TEST_P(OutputFormatsTest, FileCalledOffLeavesTheOldFile) {
    const FrameOutput::Choice choice{GetParam().origins, u'.'};
    for (const OutputFormat& format : OutputFormats()) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("frames"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
        old.close();
        const std::unique_ptr<FrameOutput> file = format.toFile(path, choice);
        HandThree(*file);
        EXPECT_NE(file->Finish([] { return true; }), "") << format.name;
        EXPECT_EQ(FileBytes(path), "old bytes") << format.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"frames"}) << format.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Origins, OutputFormatsTest,
                         testing::Values(FormatCase{"WithoutOrigins", false},
                                         FormatCase{"WithOrigins", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFormatTableTest, NamesAreUniqueAndCsvIsThere) {
    for (const OutputFormat& format : OutputFormats())
        EXPECT_EQ(FindOutputFormat(format.name), &format) << format.name;
    EXPECT_NE(FindOutputFormat("csv"), nullptr);
    EXPECT_EQ(FindOutputFormat("nosuch"), nullptr);
}

}  // namespace
