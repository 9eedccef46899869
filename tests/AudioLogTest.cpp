// The log written beside a recording: its name, its lines, and that no file
// is ever written over or left half-written.
#include "output/AudioLog.h"

#include "frame/ConfidenceDigit.h"

#include "reading/FrameFinder.h"
#include "reading/TimeStamp.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/FrameCalls.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QDateTime kStart(QDate(2026, 11, 30), QTime(21, 12, 0), Qt::UTC);
constexpr char kFrame[] = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60";

QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

TEST(AudioLogTest, CandidateNames) {
    struct {
        const char* audio;
        int n;
        const char* log;
    } const cases[] = {
        {"/rec/pass1.wav", 1, "/rec/pass1.txt"},     {"/rec/pass1.wav", 2, "/rec/pass1-2.txt"},
        {"/rec/pass1.wav", 13, "/rec/pass1-13.txt"}, {"pass.1.flac", 1, "pass.1.txt"},
        {"/rec.d/pass1", 1, "/rec.d/pass1.txt"},     {"/rec/.hidden", 1, "/rec/.hidden.txt"},
        {"/rec/pass1.txt", 2, "/rec/pass1-2.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudioLog::Candidate(QString::fromLatin1(c.audio), c.n), QString::fromLatin1(c.log))
            << c.audio;
    EXPECT_EQ(AudioLog::StreamName(QDateTime(QDate(2026, 12, 13), QTime(8, 45, 0, 999), Qt::UTC)),
              u"audio-20261213-084500Z");
}

// The stamp the batch decoder and the window put in front of each line, in
// the form the log readers take.
TEST(AudioLogTest, LineFormat) {
    EXPECT_EQ(AudioLog::Line(kStart, 3.25, kFrame),
              std::string("2026-11-30T21:12:03.250Z ") + kFrame + "\r\n");
    // Rounded to the millisecond, here into the next day; the blanks round
    // the text dropped, a line break inside it made a blank.
    EXPECT_EQ(AudioLog::Line(kStart, 10079.9996, "  CQ\nDE\r ZORV  "),
              "2026-12-01T00:00:00.000Z CQ DE  ZORV\r\n");
    EXPECT_EQ(AudioLog::Line(kStart, 1, " \t "), "");
    // The confidence of each byte kept, as a digit of its tenths after a tab,
    // the blanks round the text dropped with theirs; none where the values do
    // not match the text byte for byte.
    const std::vector<float> sure{1.0f, 0.2f, 0.39f, 0.4f, 0.0f, 0.95f, 1.0f};
    EXPECT_EQ(AudioLog::Line(kStart, 1, " A B C ", sure), "2026-11-30T21:12:01.000Z A B C\t23409\r\n");
    EXPECT_EQ(AudioLog::Line(kStart, 1, "AB", sure), "2026-11-30T21:12:01.000Z AB\r\n");
    // A text too long for a reader to hold goes without.
    const std::string longText(ConfidenceDigit::kMaxText + 1, 'E');
    EXPECT_EQ(AudioLog::Line(kStart, 1, longText, std::vector<float>(longText.size(), 0.5f)),
              "2026-11-30T21:12:01.000Z " + longText + "\r\n");
    // The log readers take the whole stamp, fraction and zone, and its blank.
    const TimeStamp::Reading stamp = TimeStamp::Read(AudioLog::Line(kStart, 0.001, kFrame), false);
    ASSERT_GE(stamp.form, 0);
    EXPECT_EQ(TimeStamp::Forms()[static_cast<std::size_t>(stamp.form)].name, "ISO 8601 date and time");
    EXPECT_EQ(stamp.length, 25);
    EXPECT_EQ(stamp.MSecsOfDay(), kStart.time().msecsSinceStartOfDay() + 1);
}

struct FreeNameCase {
    const char* name;
    QStringList existing;
    const char* log;
    AudioLog::Mode mode;
    friend void PrintTo(const FreeNameCase& c, std::ostream* os) { *os << c.name; }
};

class AudioLogFreeNameTest : public testing::TestWithParam<FreeNameCase> {};

// The first free name of pass1.txt, pass1-2.txt, ...; the files there keep
// their bytes and nothing else is left in the folder.
TEST_P(AudioLogFreeNameTest, TakesFirstFreeName) {
    const FreeNameCase& c = GetParam();
    QTemporaryDir dir;
    QStringList before{QStringLiteral("pass1.wav")};
    Put(dir.filePath(QStringLiteral("pass1.wav")), "RIFF");
    for (const QString& name : c.existing) {
        Put(dir.filePath(name), name.toUtf8());
        before << name;
    }
    AudioLog log(dir.filePath(QStringLiteral("pass1.wav")), kStart, c.mode);
    ASSERT_TRUE(log.Open()) << log.ErrorString().toStdString();
    EXPECT_TRUE(log.AddLine(3.25, kFrame));
    EXPECT_TRUE(log.AddLine(4, "   "));
    EXPECT_TRUE(log.AddLine(9.5, "CQ"));
    ASSERT_TRUE(log.Finish()) << log.ErrorString().toStdString();
    EXPECT_EQ(log.Path(), dir.filePath(QString::fromLatin1(c.log)));
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_EQ(FileBytes(log.Path()), QByteArray::fromStdString(AudioLog::Line(kStart, 3.25, kFrame) +
                                                               AudioLog::Line(kStart, 9.5, "CQ")));
    for (const QString& name : c.existing) EXPECT_EQ(FileBytes(dir.filePath(name)), name.toUtf8());
    before << QString::fromLatin1(c.log);
    before.sort();
    EXPECT_EQ(Entries(dir), before);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(log.Path()).constData(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "the log gets an ordinary file's mode";
}

INSTANTIATE_TEST_SUITE_P(
    Names, AudioLogFreeNameTest,
    testing::Values(
        FreeNameCase{"WholeFileFree", {}, "pass1.txt", AudioLog::Mode::WholeFile},
        FreeNameCase{"WholeFileTaken", {"pass1.txt"}, "pass1-2.txt", AudioLog::Mode::WholeFile},
        FreeNameCase{
            "WholeFileBothTaken", {"pass1.txt", "pass1-2.txt"}, "pass1-3.txt", AudioLog::Mode::WholeFile},
        FreeNameCase{"WholeFileGap", {"pass1.txt", "pass1-3.txt"}, "pass1-2.txt", AudioLog::Mode::WholeFile},
        FreeNameCase{"GrowingFree", {}, "pass1.txt", AudioLog::Mode::Growing},
        FreeNameCase{
            "GrowingBothTaken", {"pass1.txt", "pass1-2.txt"}, "pass1-3.txt", AudioLog::Mode::Growing}),
    [](const testing::TestParamInfo<FreeNameCase>& info) { return std::string(info.param.name); });

// A name taken while the recording was decoded is not written over: the
// whole file goes under the next free one.
TEST(AudioLogTest, NameTakenMeanwhileIsKept) {
    QTemporaryDir dir;
    const QString audio = dir.filePath(QStringLiteral("pass1.wav"));
    AudioLog log(audio, kStart, AudioLog::Mode::WholeFile);
    ASSERT_TRUE(log.Open());
    EXPECT_TRUE(log.AddLine(1, kFrame));
    Put(dir.filePath(QStringLiteral("pass1.txt")), "someone else's");
    ASSERT_TRUE(log.Finish());
    EXPECT_EQ(log.Path(), dir.filePath(QStringLiteral("pass1-2.txt")));
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("pass1.txt"))), "someone else's");
}

// Nothing half-written is left: not when the run is cancelled, not when the
// log cannot be put under its name, not when the folder takes no file.
TEST(AudioLogTest, FailureLeavesNothing) {
    QTemporaryDir dir;
    {
        AudioLog cancelled(dir.filePath(QStringLiteral("pass1.wav")), kStart, AudioLog::Mode::WholeFile);
        ASSERT_TRUE(cancelled.Open());
        EXPECT_TRUE(cancelled.AddLine(1, kFrame));
        EXPECT_EQ(Entries(dir).size(), 1) << "the temporary file while writing";
    }
    EXPECT_EQ(Entries(dir), QStringList());

    // The longest name the folder takes, whose log name is longer: the link
    // at the end fails, as root too.
    const QString longest = dir.filePath(QString(253, u'p') + QStringLiteral(".w"));
    AudioLog tooLong(longest, kStart, AudioLog::Mode::WholeFile);
    ASSERT_TRUE(tooLong.Open());
    EXPECT_TRUE(tooLong.AddLine(1, kFrame));
    EXPECT_FALSE(tooLong.Finish());
    EXPECT_TRUE(tooLong.ErrorString().contains(u"cannot write the log"))
        << tooLong.ErrorString().toStdString();
    EXPECT_TRUE(tooLong.Path().isEmpty());
    EXPECT_EQ(Entries(dir), QStringList());

    // A folder that takes no new file; root writes anyway, so only for others.
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        for (const AudioLog::Mode mode : {AudioLog::Mode::WholeFile, AudioLog::Mode::Growing}) {
            AudioLog denied(dir.filePath(QStringLiteral("pass1.wav")), kStart, mode);
            EXPECT_FALSE(denied.Open());
            EXPECT_TRUE(denied.ErrorString().contains(u"Permission denied"))
                << denied.ErrorString().toStdString();
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(Entries(dir), QStringList());
    }
}

// A growing log holds each line, whole, as soon as it is added.
TEST(AudioLogTest, GrowingLogShowsWholeLines) {
    QTemporaryDir dir;
    AudioLog log(dir.filePath(QStringLiteral("pass1.wav")), kStart, AudioLog::Mode::Growing);
    ASSERT_TRUE(log.Open());
    EXPECT_EQ(FileBytes(log.Path()), QByteArray());
    std::string expected;
    for (const double seconds : {1.0, 2.5, 61.0}) {
        EXPECT_TRUE(log.AddLine(seconds, kFrame));
        expected += AudioLog::Line(kStart, seconds, kFrame);
        EXPECT_EQ(FileBytes(log.Path()), QByteArray::fromStdString(expected));
    }
    EXPECT_TRUE(log.Finish());
    EXPECT_EQ(FileBytes(log.Path()), QByteArray::fromStdString(expected));
}

// Read back in the find-anywhere mode, each frame has the time of its line:
// the start plus the offset, to the millisecond, across midnight too.
TEST(AudioLogTest, FrameFinderReadsTheStamps) {
    const QDateTime lateStart(QDate(2026, 12, 31), QTime(23, 59, 58), Qt::UTC);
    QTemporaryDir dir;
    AudioLog log(dir.filePath(QStringLiteral("pass1.wav")), lateStart, AudioLog::Mode::WholeFile);
    ASSERT_TRUE(log.Open());
    log.AddLine(0.5, "CQ CQ DE ZR1");
    log.AddLine(1.25, kFrame);
    log.AddLine(2.5, "ZORV 9C C4 50 A3");
    log.AddLine(3.001, "B2 0000 1A2C 80 00 5E 61");
    ASSERT_TRUE(log.Finish());

    QFile file(log.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList found;
    FrameFinder finder;
    FrameCalls handlers;
    handlers.frame = [&](QStringView frame, const FrameOrigin& origin) {
        found << origin.time.toString(Qt::ISODateWithMs) + QStringLiteral(" ") + frame.toString();
    };
    handlers.missed = [&](const NearMiss& nearMiss) { found << nearMiss.Text(); };
    ASSERT_TRUE(finder.Scan(file, handlers));
    const QStringList expected{lateStart.addMSecs(1250).toString(Qt::ISODateWithMs) +
                                   QStringLiteral(" ZORV9CC450A3B200001A2C80005E60"),
                               lateStart.addMSecs(2500).toString(Qt::ISODateWithMs) +
                                   QStringLiteral(" ZORV9CC450A3B200001A2C80005E61")};
    EXPECT_EQ(found, expected);
}

}  // namespace
