// Tools > Follow log on the real window: a log written in pieces while the
// window follows it.
#include "frame/FrameFormat.h"
#include "frame/Module1.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FollowWatches.h"
#include "tests/support/GrowingLog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempWorkingDir.h"
#include "window/mainwindow/Form1.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kWaitMs = 5000;

class Form1FollowTest : public testing::TestWithParam<WatchCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        form.FollowWatch = GetParam().watch;
    }
    // Opens `text` as the log through File > Open and turns Follow log on.
    void OpenAndFollow(const GrowingLog::Text& text) {
        ASSERT_TRUE(writer.Write(text.bytes));
        form.CommonDialog1.SetBackend([this](const CommonDialog&) { return writer.Path(); });
        form.MenuFileOpen->trigger();
        ASSERT_TRUE(form.MenuToolsFollow->isEnabled());
        form.MenuToolsFollow->trigger();
        ASSERT_TRUE(form.MenuToolsFollow->isChecked());
    }
    bool WaitForNewest(qint64 number) {
        return QTest::qWaitFor(
            [&] { return store.BeaconCount > 0 && store.Origin(store.BeaconCount).number == number; },
            kWaitMs);
    }
    QStringList ChartLabels() {
        form.MSChart1->Flush();
        QStringList labels;
        for (int row = 1; row <= form.MSChart1->RowCount(); ++row) labels << form.MSChart1->RowLabel(row);
        return labels;
    }
    static QStringList Numbers(qint64 first, qint64 last) {
        QStringList numbers;
        for (qint64 n = first; n <= last; ++n) numbers << QString::number(n);
        return numbers;
    }
    // What the store holds must be exactly the log's frames first..last.
    void ExpectFrames(const QList<GrowingLog::Frame>& frames, qint64 first, qint64 last) {
        ASSERT_EQ(store.BeaconCount, last - first + 1);
        for (int slot = 1; slot <= store.BeaconCount; ++slot) {
            const GrowingLog::Frame& frame = frames[first + slot - 2];
            ASSERT_EQ(store.Origin(slot).number, frame.number) << slot;
            ASSERT_EQ(store.Origin(slot).line, frame.line) << slot;
            ASSERT_EQ(store.Beacon(slot).FrameText, FrameFormat::Decode(frame.frameLine).FrameText) << slot;
        }
    }

    TempWorkingDir dir;
    GrowingLog::Writer writer{dir.FilePath(QStringLiteral("pass.txt")), 4711};
    Module1 store;
    Form1 form{store, u'.'};
    QSignalSpy shown{&form, &Form1::FrameShown};
};

// Frames come in pieces: the count and the chart grow at once; the display
// stays on the operator's frame, and goes along with the newest only from it.
TEST_P(Form1FollowTest, AppendedFramesShowAndTheDisplayMovesOnlyFromTheLast) {
    const GrowingLog::Text all = GrowingLog::Make(230);
    const auto part = [&](int from, int to) {
        return GrowingLog::Make(to - from + 1, from, 2 * from - 1).bytes;
    };
    EXPECT_FALSE(form.MenuToolsFollow->isEnabled());  // no log on display yet
    OpenAndFollow(GrowingLog::Make(3));
    EXPECT_EQ(form.Text2->text(), "#1 / 3");

    ASSERT_TRUE(writer.Append(part(4, 8)));
    ASSERT_TRUE(WaitForNewest(8));
    ExpectFrames(all.frames, 1, 8);
    EXPECT_EQ(form.HScroll1->value(), 1);
    EXPECT_EQ(form.Text2->text(), "#1 / 8");
    EXPECT_EQ(ChartLabels(), Numbers(1, 8));

    form.HScroll1->setValue(8);
    shown.clear();
    ASSERT_TRUE(writer.Append(part(9, 11)));
    ASSERT_TRUE(WaitForNewest(11));
    EXPECT_EQ(form.HScroll1->value(), 11);
    EXPECT_EQ(form.Text2->text(), "#11 / 11");
    EXPECT_EQ(form.Text6->text(), store.Beacon(11).FrameText);
    EXPECT_EQ(shown.back().at(0).toInt(), 11);
    EXPECT_TRUE(FileBytes(store.InfoPath).contains(store.Beacon(11).FrameText.toLatin1()));

    // Past 200 frames the oldest go; labels and position give the numbers.
    GrowingLog::Writer fast(writer.Path(), 99, 400, 2);
    ASSERT_TRUE(fast.Append(part(12, 220)));
    ASSERT_TRUE(WaitForNewest(220));
    ExpectFrames(all.frames, 21, 220);
    EXPECT_EQ(form.Text2->text(), "#220 / 220");
    EXPECT_EQ(ChartLabels(), Numbers(21, 220));

    // Off the last frame, the operator's frame stays as older ones drop.
    form.HScroll1->setValue(100);
    const QString onShow = form.Text6->text();
    ASSERT_EQ(form.Text2->text(), "#120 / 220");
    ASSERT_TRUE(fast.Append(part(221, 230)));
    ASSERT_TRUE(WaitForNewest(230));
    EXPECT_EQ(form.HScroll1->value(), 90);
    EXPECT_EQ(form.Text2->text(), "#120 / 230");
    EXPECT_EQ(form.Text6->text(), onShow);
    ExpectFrames(all.frames, 31, 230);
}

// Truncation, rotation and copytruncate (a copy, then truncation) as
// zorv1-decode --follow takes them: the log is read again from its start, the
// note says so, and the follow goes on.
TEST_P(Form1FollowTest, TruncatedOrReplacedLogIsReadAgainFromItsStart) {
    const QString log = QDir::toNativeSeparators(writer.Path());
    const QString truncated = log + QStringLiteral(" was truncated: reading it again from its start.");
    const QString replaced = log + QStringLiteral(" was replaced: reading it again from its start.");
    struct Change {
        const char* name;
        std::function<bool()> make;
        QString note;
    };
    const Change changes[] = {
        {"truncation", [&] { return writer.Truncate(); }, truncated},
        {"rotation", [&] { return writer.Rotate(); }, replaced},
        {"copytruncate",
         [&] {
             const QString copy = writer.Path() + QStringLiteral(".1");
             return (!QFile::exists(copy) || QFile::remove(copy)) && QFile::copy(writer.Path(), copy) &&
                    writer.Truncate();
         },
         truncated},
    };
    OpenAndFollow(GrowingLog::Make(6));
    EXPECT_TRUE(form.LoadNote->isHidden());
    int count = 2;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_TRUE(change.make());
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.BeaconCount == 0; }, kWaitMs));
        EXPECT_EQ(form.Text2->text(), "#0 / 0");
        EXPECT_TRUE(form.Text6->text().isEmpty());
        EXPECT_FALSE(form.LoadNote->isHidden());
        EXPECT_EQ(form.LoadNote->text(), change.note);

        const GrowingLog::Text again = GrowingLog::Make(count);
        ASSERT_TRUE(writer.Append(again.bytes));
        ASSERT_TRUE(WaitForNewest(count));
        ExpectFrames(again.frames, 1, count);
        EXPECT_EQ(form.Text6->text(), store.Beacon(count).FrameText);
        EXPECT_EQ(form.Text2->text(), QStringLiteral("#%1 / %1").arg(count));
        EXPECT_TRUE(form.MenuToolsFollow->isChecked());
        EXPECT_EQ(form.LoadNote->text(), change.note);
        ++count;
    }
}

// The log deleted, or its name taken over by a folder or a named pipe: the
// follow stops, the note says why, and the frames on show stay.
TEST_P(Form1FollowTest, LogGoneStopsTheFollowWithANoteAndKeepsTheFrames) {
    std::vector<GrowingLog::Replacement> replacements{
        {"deleted", &GrowingLog::Writer::Delete, "The log was deleted or renamed"}};
    replacements.insert(replacements.end(), std::begin(GrowingLog::kReplacements),
                        std::end(GrowingLog::kReplacements));
    for (const GrowingLog::Replacement& replacement : replacements) {
        SCOPED_TRACE(replacement.name);
        OpenAndFollow(GrowingLog::Make(5));
        form.HScroll1->setValue(3);
        const QString onShow = form.Text6->text();
        ASSERT_TRUE((writer.*replacement.make)());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.MenuToolsFollow->isChecked(); }, kWaitMs));
        EXPECT_FALSE(form.LoadNote->isHidden());
        EXPECT_EQ(form.LoadNote->text(),
                  QStringLiteral("Following %1 stopped: %2. The window keeps the frames it shows.")
                      .arg(QDir::toNativeSeparators(writer.Path()), replacement.reason));
        EXPECT_EQ(store.BeaconCount, 5);
        EXPECT_EQ(form.Text2->text(), "#3 / 5");
        EXPECT_EQ(form.Text6->text(), onShow);
        writer.Clear();  // for the next case; a deleted log left nothing
    }
}

// A new File > Open or Clear ends the follow: frames written after it stay out.
TEST_P(Form1FollowTest, OpenOrClearStopsFollowing) {
    for (const bool byOpen : {true, false}) {
        OpenAndFollow(GrowingLog::Make(2));
        if (byOpen) form.MenuFileOpen->trigger();
        else QTest::mouseClick(form.Command1, Qt::LeftButton);
        EXPECT_FALSE(form.MenuToolsFollow->isChecked()) << byOpen;
        ASSERT_TRUE(writer.Write(GrowingLog::Make(1, 3, 5).bytes));
        QTest::qWait(400);
        EXPECT_EQ(store.BeaconCount, 2) << byOpen;
        EXPECT_EQ(form.Text2->text(), "#1 / 2") << byOpen;
        ASSERT_TRUE(writer.Truncate());
    }
}

INSTANTIATE_TEST_SUITE_P(Watches, Form1FollowTest, FollowWatches(), WatchName);

}  // namespace
