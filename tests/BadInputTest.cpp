// Bad input through the real loaders and the real batch decoder: each case
// must end in a clear error or the right frames, never a crash, with the log
// left byte for byte as it was and no half-written or temporary file beside it.
#include "frame/DecodeLine.h"
#include "frame/Module1.h"
#include "output/InfoFile.h"
#include "pipeline/LoadLogFile.h"
#include "pipeline/LoadPastedText.h"
#include "platform/Windows1252.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const QByteArray kFrame = "zorv 9c c4 50 a3 b2 \xd8\xd8\xd8\xd8 1a2c 80 00 5e 60";
const QString kFrameText = QStringLiteral("ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60");

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Pseudo-random bytes, the same on every run, with CR and LF left out so
// that the frame around them keeps its own lines.
QByteArray Binary(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
        if (c == '\r' || c == '\n') c = 0;
    }
    return bytes;
}

// One line of 100 MB without a break that starts like a frame, between two
// real frames. Written in pieces, so the test never holds it in memory.
void WriteHugeLine(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kFrame + "\r\nZORV");
    const QByteArray block(1 << 20, 'A');
    for (int i = 0; i < 100; ++i) ASSERT_EQ(file.write(block), block.size());
    file.write("\r\n" + kFrame + "\r\n");
}

struct BadInput {
    const char* name;
    // Creates what the case needs in `dir` and gives the path to load.
    std::function<QString(const QDir& dir)> make;
    // Frames the log loader and the batch decoder find, or -1 for "cannot read".
    int frames;
    // Where the info file must land (relative to dir), or empty for none.
    const char* infoFile;
    // Whether writing the info file must fail (the load itself succeeds).
    bool infoFails = false;
};

const BadInput kCases[] = {
    {"NulBytes",
     [](const QDir& d) {
         const QString p = d.filePath("pass1.txt");
         const QByteArray nul(1, '\0');
         // A NUL counts as a character like any other: these lines are 31 long.
         WriteFile(p, QByteArray(3, '\0') + "\r\n" + kFrame + "\r\nZORV" + QByteArray(27, '\0') + "\r\n" +
                          kFrame + nul + "\r\n" + nul + kFrame + "\r\n" + kFrame);
         return p;
     },
     2, "pass1.info"},
    {"BinaryData",
     [](const QDir& d) {
         const QString p = d.filePath("pass1.txt");
         WriteFile(p, Binary(1 << 16) + "\r\n" + kFrame + "\r\n" + Binary(1 << 16));
         return p;
     },
     1, "pass1.info"},
    {"InvalidUtf8ReadAsWindows1252",
     [](const QDir& d) {
         const QString p = d.filePath("pass1.txt");
         WriteFile(p,
                   "\xc3\x28\xa0\xa1\xf0\x28\x8c\xbc\r\n" + kFrame + "\r\n\xed\xa0\x80 ZORV\r\n\xff\xfe\r\n");
         return p;
     },
     1, "pass1.info"},
    {"HundredMegabyteLineWithoutBreak",
     [](const QDir& d) {
         const QString p = d.filePath("pass1.txt");
         WriteHugeLine(p);
         return p;
     },
     2, "pass1.info"},
    {"EmptyFile",
     [](const QDir& d) {
         const QString p = d.filePath("pass1.txt");
         WriteFile(p, {});
         return p;
     },
     0, "pass1.info"},
    {"MissingFile", [](const QDir& d) { return d.filePath("pass1.txt"); }, -1, ""},
    {"Folder",
     [](const QDir& d) {
         d.mkdir("pass1.txt");
         return d.filePath("pass1.txt");
     },
     -1, ""},
    {"PathBelowARegularFile",
     [](const QDir& d) {
         WriteFile(d.filePath("pass1"), kFrame);
         return d.filePath("pass1/pass2.txt");
     },
     -1, ""},
    {"LogNamedLikeItsOwnInfoFile",
     [](const QDir& d) {
         const QString p = d.filePath("pass1.info");
         WriteFile(p, kFrame + "\r\n");
         return p;
     },
     1, "pass1.info.info"},
    {"InfoPathIsAFolder",
     [](const QDir& d) {
         d.mkdir("pass1.info");
         const QString p = d.filePath("pass1.txt");
         WriteFile(p, kFrame + "\r\n" + kFrame);
         return p;
     },
     2, "", true},
    // The user protected the info file: it keeps its bytes, the load its frames.
    {"InfoFileWriteProtected",
     [](const QDir& d) {
         WriteFile(d.filePath("pass1.info"), "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n");
         QFile::setPermissions(d.filePath("pass1.info"),
                               QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         const QString p = d.filePath("pass1.txt");
         WriteFile(p, kFrame + "\r\n" + kFrame);
         return p;
     },
     2, "", true},
};

// Every entry below `dir`, hidden ones too, with its size, time and content
// hash, so any change, leftover or new file shows.
std::map<QString, QByteArray> Snapshot(const QDir& dir) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray state = QByteArray::number(info.size()) + ' ' +
                           QByteArray::number(info.lastModified().toMSecsSinceEpoch());
        QFile file(path);
        if (info.isFile() && file.open(QIODevice::ReadOnly)) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            hash.addData(&file);
            state += ' ' + hash.result().toHex();
        }
        entries[dir.relativeFilePath(path)] = state;
    }
    return entries;
}

struct Decoded {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Decoded RunBatchDecoder(const QString& path) {
    QProcess process;
    process.start(QStringLiteral(ZORV_DECODE_BINARY), {path});
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the batch decoder crashed";
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

class BadInputTest : public testing::TestWithParam<BadInput> {
protected:
    QTemporaryDir dir_;
};

TEST_P(BadInputTest, ClearErrorOrRightFramesAndNothingLost) {
    const BadInput& c = GetParam();
    ASSERT_TRUE(dir_.isValid());
    const QDir dir(dir_.path());
    const QString path = c.make(dir);
    const auto before = Snapshot(dir);

    // A store that already holds a load: a failed load must leave it alone.
    Module1 store;
    DecodeLine(store, QString::fromLatin1(kFrame));
    store.InfoPath = QStringLiteral("earlier.info");
    const LoadResult result = LoadLogFile(store, path);
    // The window starts the info file right after a load that succeeded.
    const QString infoError = result.ok() ? InfoFile::WriteHeader(store.InfoPath) : QString();

    auto after = Snapshot(dir);
    if (c.frames < 0) {
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(store.BeaconCount, 1);
        EXPECT_EQ(store.InfoPath, u"earlier.info");
    } else {
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        ASSERT_EQ(store.BeaconCount, c.frames);
        for (int slot = 1; slot <= c.frames; ++slot) EXPECT_EQ(store.Beacon(slot).FrameText, kFrameText);
        EXPECT_EQ(infoError.isEmpty(), !c.infoFails) << infoError.toStdString();
    }
    if (*c.infoFile) {
        EXPECT_EQ(store.InfoPath, dir.filePath(c.infoFile));
        ASSERT_EQ(after.count(c.infoFile), 1u) << "no info file " << c.infoFile;
        EXPECT_EQ(before.count(c.infoFile), 0u);
        after.erase(c.infoFile);
    }
    EXPECT_EQ(after, before) << "the load changed, added or left behind files";

    const Decoded run = RunBatchDecoder(path);
    if (c.frames < 0) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith("zorv1-decode: cannot read ")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.count('\n'), 1 + c.frames);  // header and one row per frame
        EXPECT_EQ(run.out.count(kFrameText.toLatin1()), c.frames);
    }
    after = Snapshot(dir);
    if (*c.infoFile) after.erase(c.infoFile);
    EXPECT_EQ(after, before) << "the batch decoder changed files";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// The paste box gets no bytes but any characters: the same contents as
// text, split at CR LF only.
TEST(BadPastedTextTest, NulsBinaryAndStrayCharacters) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.IsValid());
    Module1 store;
    const QString text = QString(3, QChar(0)) + "\r\n" + QString::fromLatin1(kFrame) + "\r\n" +
                         Windows1252::Decode(Binary(1 << 16)) + "\r\n" + QChar(0) +
                         QString::fromLatin1(kFrame) + "\r\n" + QString(1, QChar(0xD800)) + "ZORV\r\n";
    const LoadResult result = LoadPastedText(store, text);
    EXPECT_TRUE(result.ok());
    // "Ø" reads as zero; the NUL in front of the second frame makes it no frame.
    ASSERT_EQ(store.BeaconCount, 1);
    EXPECT_EQ(store.Beacon(1).FrameText, kFrameText);
}

}  // namespace
