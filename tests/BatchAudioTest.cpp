// zorv1-decode --audio: the real binary on recordings made here.
#include "pipeline/RecordingDecoder.h"
#include "testkit/BeaconPass.h"
#include "testkit/CwKeyer.h"
#include "tests/support/AudioWriting.h"
#include "tests/support/BatchRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// What --audio gives for the frames of the log it writes: what --anywhere
// --doubtful-fields gives for them, each row with the fields in doubt after
// its line.
const QStringList kAsAudio{QStringLiteral("--anywhere"), QStringLiteral("--doubtful-fields")};

// The CSV header of --audio, as zorv1-decode --anywhere --doubtful-fields
// writes it for a log without frames.
QByteArray AnywhereHeader() {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("empty.txt"));
    QFile file(log);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    return RunBatchDecoder(kAsAudio + QStringList{log}).out;
}

constexpr char kFrame[] = "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60";

// A clean recording of the beacon sending kFrame once, at `rate`, and when
// its first character was keyed, in seconds from the first sample.
struct Recording {
    std::vector<float> samples;
    double frameSeconds = 0;
};

Recording KeyFrame(int rate) {
    CwKeyer::Settings settings;
    settings.sampleRate = rate;
    settings.wpm = 30;
    settings.snrDb = 20;
    CwKeyer keyer(settings);
    keyer.Pause(0.7);
    keyer.Key(kFrame);
    keyer.Pause(1.5);
    Recording recording;
    recording.frameSeconds = keyer.TakeKeyed().front().seconds;
    recording.samples.resize(static_cast<std::size_t>(std::ceil(keyer.QueuedSeconds() * rate)));
    recording.samples.resize(keyer.Render(recording.samples.data(), recording.samples.size()));
    return recording;
}

// Samples as raw PCM, signed 16-bit little-endian.
QByteArray Pcm16(const std::vector<float>& samples) {
    QByteArray pcm;
    pcm.reserve(static_cast<qsizetype>(2 * samples.size()));
    for (const float sample : samples) {
        const auto value = static_cast<qint16>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
        pcm += static_cast<char>(value & 0xFF);
        pcm += static_cast<char>((value >> 8) & 0xFF);
    }
    return pcm;
}

// The CSV rows after the header: time_utc and frame_text of each.
std::vector<std::pair<QDateTime, QString>> Frames(const QByteArray& csv) {
    std::vector<std::pair<QDateTime, QString>> frames;
    const QList<QByteArray> rows = csv.trimmed().split('\n');
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QList<QByteArray> cells = rows[i].split(',');
        frames.emplace_back(QDateTime::fromString(QString::fromLatin1(cells.front()), Qt::ISODateWithMs),
                            QString::fromLatin1(cells.back()));
    }
    return frames;
}

// A keyed frame comes out as --anywhere gives it from the log written: its
// time is the recording's start (from the gqrx name) plus the frame's offset.
// A log of the same name that is there already is kept.
TEST(BatchAudioTest, FrameFromRecordingWithItsTime) {
    QTemporaryDir dir;
    const QString audio = dir.filePath(QStringLiteral("gqrx_20261130_211200_145830000.wav"));
    const QString taken = dir.filePath(QStringLiteral("gqrx_20261130_211200_145830000.txt"));
    const QString log = dir.filePath(QStringLiteral("gqrx_20261130_211200_145830000-2.txt"));
    const Recording recording = KeyFrame(8000);
    ASSERT_TRUE(WriteAudio(audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, recording.samples));
    QFile existing(taken);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly) && existing.write("my notes\n") == 9);
    existing.close();

    const BatchRun run = RunBatchDecoder({QStringLiteral("--audio"), audio});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("wrote " + QFile::encodeName(log))) << run.err.toStdString();
    EXPECT_EQ(FileBytes(taken), "my notes\n");
    const auto frames = Frames(run.out);
    ASSERT_EQ(frames.size(), 1u) << run.out.toStdString();
    EXPECT_EQ(frames[0].second, QString::fromLatin1(kFrame));
    const QDateTime start(QDate(2026, 11, 30), QTime(21, 12, 0), Qt::UTC);
    // Within a dot's length (40 ms at 30 words per minute) of the keying.
    EXPECT_NEAR(start.msecsTo(frames[0].first), recording.frameSeconds * 1000, 40.0);
    EXPECT_TRUE(run.out.startsWith("time_utc,line,doubtful_fields,frame,")) << run.out.toStdString();
    EXPECT_EQ(run.out, RunBatchDecoder(kAsAudio + QStringList{log}).out);
}

// A weak recording: the fields the decoder was unsure of come out of --audio,
// and its log read again gives the same fields in doubt, row for row, from the
// confidence digits the log keeps.
TEST(BatchAudioTest, FieldsInDoubtComeBackFromTheLog) {
    QTemporaryDir dir;
    const QString audio = dir.filePath(QStringLiteral("pass1.wav"));
    CwKeyer::Settings settings;
    settings.snrDb = -7;
    settings.seed = 5;
    // Low enough that the noise seldom reaches full scale in the 16-bit file.
    settings.amplitude = 0.05;
    CwKeyer keyer(settings);
    BeaconPass pass(settings.seed);
    keyer.Pause(1);
    for (int i = 0; i < 4; ++i) pass.KeyNext(keyer);
    keyer.Pause(2);
    std::vector<float> samples(static_cast<std::size_t>(std::ceil(keyer.QueuedSeconds() * 8000)));
    samples.resize(keyer.Render(samples.data(), samples.size()));
    ASSERT_TRUE(WriteAudio(audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, samples));

    const BatchRun run = RunBatchDecoder({QStringLiteral("--audio"), audio});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> rows = run.out.trimmed().split('\n');
    ASSERT_GE(rows.size(), 3) << run.out.toStdString() << run.err.toStdString();
    // time_utc,line,doubtful_fields: some row names fields, as field numbers.
    const QRegularExpression doubtful(QStringLiteral("^[^,]*,\\d+,\\d+( \\d+)*,"));
    EXPECT_TRUE(std::any_of(rows.begin() + 1, rows.end(), [&](const QByteArray& row) {
        return doubtful.match(QString::fromLatin1(row)).hasMatch();
    })) << run.out.toStdString();
    EXPECT_EQ(run.out,
              RunBatchDecoder(kAsAudio + QStringList{dir.filePath(QStringLiteral("pass1.txt"))}).out);
}

// With --archive, a recording decoded twice and the log it gave, read by the
// anywhere rule, are one frame in the archive: the frame's time is the same
// each time. Each run prints what it prints without the archive.
TEST(BatchAudioTest, RecordingAndItsLogKeptOnce) {
    QTemporaryDir dir;
    const QString audio = dir.filePath(QStringLiteral("gqrx_20261130_211200_145830000.wav"));
    const QString log = dir.filePath(QStringLiteral("gqrx_20261130_211200_145830000.txt"));
    const QStringList archive{QStringLiteral("--archive"), dir.filePath(QStringLiteral("archive.sqlite")),
                              QStringLiteral("--callsign=DL1ABC")};
    ASSERT_TRUE(WriteAudio(audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, KeyFrame(8000).samples));

    const BatchRun first = RunBatchDecoder(archive + QStringList{QStringLiteral("--audio"), audio});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_EQ(Frames(first.out).size(), 1u) << first.out.toStdString();
    EXPECT_EQ(first.out, RunBatchDecoder(kAsAudio + QStringList{log}).out);
    const BatchRun again = RunBatchDecoder(archive + QStringList{QStringLiteral("--audio"), audio});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, first.out);
    const BatchRun fromLog = RunBatchDecoder(archive + QStringList{QStringLiteral("--anywhere"), log});
    EXPECT_EQ(fromLog.exitCode, 0) << fromLog.err.toStdString();

    const BatchRun kept =
        RunBatchDecoder({QStringLiteral("--from-archive"), archive[1], QStringLiteral("--doubtful-fields")});
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    // The decoded frame, once, led by the station and the recording it was
    // heard in, with the fields in doubt after its line 1.
    QByteArray expected = first.out;
    expected.replace("time_utc,line,", "time_utc,station,source,line,");
    expected.replace("Z,1,", "Z,DL1ABC," + audio.toUtf8() + ",1,");
    EXPECT_EQ(kept.out, expected);
}

// Raw PCM at 192 kHz on standard input: the frame's time is the run's start
// plus its offset.
TEST(BatchAudioTest, FrameFromRawStream) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.IsValid());
    const Recording recording = KeyFrame(192000);
    const QByteArray pcm = Pcm16(recording.samples);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const BatchRun run = RunBatchDecoder(
        {QStringLiteral("--audio"), QStringLiteral("-"), QStringLiteral("--rate"), QStringLiteral("192000")},
        pcm);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto frames = Frames(run.out);
    ASSERT_EQ(frames.size(), 1u) << run.out.toStdString();
    EXPECT_EQ(frames[0].second, QString::fromLatin1(kFrame));
    const qint64 offset = std::llround(recording.frameSeconds * 1000);
    EXPECT_GE(frames[0].first, before.addMSecs(offset - 40));
    EXPECT_LE(frames[0].first, after.addMSecs(offset + 40));
    EXPECT_EQ(Entries(dir.Path()).size(), 1);
}

// What is no audio is refused with its name and the reason; nothing is
// written beside it.
TEST(BatchAudioTest, NotAudioWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pass1.wav"));
    for (const QByteArray& contents :
         {QByteArray("ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n"), QByteArray()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        file.close();
        const BatchRun run = RunBatchDecoder({QStringLiteral("--audio"), path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("zorv1-decode: " + QFile::encodeName(path) + ": "))
            << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("pass1.wav")});
        EXPECT_EQ(FileBytes(path), contents);
    }
}

// Silence decodes to no text: an empty log, said so, and no frames, at the
// lowest and the highest common sample rates.
TEST(BatchAudioTest, SilenceGivesEmptyLog) {
    const QByteArray header = AnywhereHeader();
    for (const int rate : {8000, 192000}) {
        SCOPED_TRACE(rate);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pass1.flac"));
        ASSERT_TRUE(
            WriteAudio(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, rate, 2, std::vector<float>(2 * rate)));
        const BatchRun run = RunBatchDecoder({QStringLiteral("--audio"), path});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, header);
        EXPECT_TRUE(run.err.contains("no text decoded")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QFile::encodeName(dir.filePath(QStringLiteral("pass1.txt")))));
        EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("pass1.txt"))), QByteArray());
        EXPECT_EQ(Entries(dir.path()),
                  (QStringList{QStringLiteral("pass1.flac"), QStringLiteral("pass1.txt")}));
    }
}

// Raw PCM on standard input is logged in the current folder, named after the
// run's start.
TEST(BatchAudioTest, RawStreamLoggedInCurrentFolder) {
    TempWorkingDir dir;
    ASSERT_TRUE(dir.IsValid());
    const BatchRun run = RunBatchDecoder(
        {QStringLiteral("--audio"), QStringLiteral("-"), QStringLiteral("--rate"), QStringLiteral("8000")},
        QByteArray(2 * 8000, '\0'));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList entries = Entries(dir.Path());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^audio-\\d{8}-\\d{6}Z\\.txt$")).match(entries[0]).hasMatch())
        << entries[0].toStdString();
    EXPECT_TRUE(run.err.contains("standard input: no text decoded in 1.0 s")) << run.err.toStdString();
}

struct RateCase {
    const char* name;
    bool stream;  // raw PCM on standard input with --rate, else a WAV file
    int sampleRate;
    int exitCode;
    const char* told;  // stderr's first line after "zorv1-decode: NAME: "
    friend void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }
};

class BatchAudioRateTest : public testing::TestWithParam<RateCase> {};

// A file and raw PCM at a rate the decoder takes are decoded (here a second
// of silence: an empty log); at one it refuses, the run fails at once with
// the reason, writes nothing and leaves no log.
TEST_P(BatchAudioRateTest, RateOutsideTheDecodersIsRefused) {
    const RateCase& c = GetParam();
    TempWorkingDir dir;
    ASSERT_TRUE(dir.IsValid());
    const std::vector<float> silence(8000, 0.0f);
    const QString wav = dir.FilePath(QStringLiteral("pass1.wav"));
    if (!c.stream) {
        ASSERT_TRUE(WriteAudio(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.sampleRate, 1, silence));
    }
    const BatchRun run = c.stream ? RunBatchDecoder({QStringLiteral("--audio"), QStringLiteral("-"),
                                                     QStringLiteral("--rate"), QString::number(c.sampleRate)},
                                                    Pcm16(silence))
                                  : RunBatchDecoder({QStringLiteral("--audio"), wav});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    const QByteArray name = c.stream ? QByteArray("standard input") : QFile::encodeName(wav);
    EXPECT_TRUE(run.err.startsWith("zorv1-decode: " + name + ": " + c.told)) << run.err.toStdString();
    QStringList left = Entries(dir.Path());
    left.removeAll(QStringLiteral("pass1.wav"));
    if (c.exitCode == 0) {
        EXPECT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    } else {
        EXPECT_EQ(run.err.count('\n'), 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(left, QStringList{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, BatchAudioRateTest,
    testing::Values(
        RateCase{"FileTooLow", false, 4000, 1,
                 "sample rate 4000 Hz is too low: the tone band, up to 3050 Hz, needs at least 6100 Hz"},
        RateCase{"FileLowest", false, 6100, 0, "no text decoded"},
        RateCase{"FileTooHigh", false, 2147483647, 1,
                 "sample rate 2147483647 Hz is too high: the decoder takes at most 384000 Hz"},
        RateCase{"StreamOneHertz", true, 1, 1, "sample rate 1 Hz is too low"},
        RateCase{"StreamTooLow", true, 6099, 1, "sample rate 6099 Hz is too low"},
        RateCase{"StreamLowest", true, 6100, 0, "no text decoded"},
        RateCase{"StreamUsual", true, 48000, 0, "no text decoded"},
        RateCase{"StreamHighest", true, 384000, 0, "no text decoded"},
        RateCase{"StreamTooHigh", true, 384001, 1, "sample rate 384001 Hz is too high"}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

struct CutCase {
    const char* name;
    const char* keyed;  // the text keyed before the cut
    bool failing;       // a FLAC whose reading fails at the cut, else a WAV cut short
    int exitCode;
    const char* logged;    // the log's lines without their times, or nullptr: no log is left
    const char* lastTold;  // a pattern for stderr's last line after "zorv1-decode: RECORDING: "
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class BatchAudioCutTest : public testing::TestWithParam<CutCase> {};

// A recording whose reading fails part way keeps the text decoded before the
// failure in its log; with no text before it, no log is left. A WAV cut short
// is read as far as it goes without failing: its log stays, empty or not.
TEST_P(BatchAudioCutTest, FailedReadingKeepsOnlyTextDecoded) {
    const CutCase& c = GetParam();
    QTemporaryDir dir;
    const QString audio =
        dir.filePath(c.failing ? QStringLiteral("pass1.flac") : QStringLiteral("pass1.wav"));
    CwKeyer::Settings settings;
    settings.snrDb = 20;
    CwKeyer keyer(settings);
    keyer.Pause(0.7);
    keyer.Key(c.keyed);
    keyer.Pause(3);
    std::vector<float> samples(static_cast<std::size_t>(std::ceil(keyer.QueuedSeconds() * 8000)));
    samples.resize(keyer.Render(samples.data(), samples.size()));
    if (c.failing) {
        ASSERT_TRUE(WriteFlacFailingNearItsEnd(audio, 8000, samples, RecordingDecoder::kBlock));
    } else {
        // The header and all but the last second.
        ASSERT_TRUE(WriteAudio(audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, samples));
        QFile file(audio);
        ASSERT_TRUE(file.resize(file.size() - 2 * 8000));
    }

    const BatchRun run = RunBatchDecoder({QStringLiteral("--audio"), audio});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    const QList<QByteArray> told = run.err.trimmed().split('\n');
    const QRegularExpression last(QStringLiteral("^zorv1-decode: %1: %2")
                                      .arg(QRegularExpression::escape(audio), QLatin1String(c.lastTold)));
    EXPECT_TRUE(last.match(QString::fromLocal8Bit(told.back())).hasMatch()) << run.err.toStdString();
    if (c.exitCode != 0) {
        EXPECT_TRUE(run.out.isEmpty());
    }
    const QString log = dir.filePath(QStringLiteral("pass1.txt"));
    if (c.logged == nullptr) {
        EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(audio).fileName()});
    } else {
        EXPECT_EQ(Entries(dir.path()).size(), 2);
        const QString text =
            QString::fromLatin1(FileBytes(log))
                .remove(QRegularExpression(QStringLiteral("^\\S+ "), QRegularExpression::MultilineOption))
                .remove(
                    QRegularExpression(QStringLiteral("\t\\d+(?=\r$)"), QRegularExpression::MultilineOption));
        EXPECT_EQ(text, QLatin1String(c.logged));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, BatchAudioCutTest,
    testing::Values(CutCase{"FlacFailingWithNothingDecoded", "", true, 1, nullptr,
                            "no text decoded in [\\d.]+ s of audio before that; no log written$"},
                    CutCase{"FlacFailingAfterAFrame", kFrame, true, 1,
                            "ZORV 9C C4 50 A3 B2 0000 1A2C 80 00 5E 60\r\n", "cannot read the audio \\("},
                    CutCase{"WavCutWithNothingDecoded", "", false, 0, "",
                            "no text decoded in [\\d.]+ s of audio; wrote the empty log "}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace
