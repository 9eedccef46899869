// Tools > Follow log: the log on display is read again from its start and then
// followed as the receiver writes it. The store keeps the newest 200 frames
// with their numbers in the log, and the display goes along with the newest
// frame only while the operator is on it.
#include "window/mainwindow/Form1.h"

#include "frame/Module1.h"
#include "output/TeeSink.h"
#include "pipeline/LoadResult.h"
#include "window/mainwindow/PlotChannel.h"
#include "window/mainwindow/PositionText.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// The frame at `slot` by its number in the log. A plain load keeps a log's
// first frames in order, so there the slot is the number.
qint64 FrameNumber(const Module1& store, int slot) {
    if (slot < 1 || slot > store.BeaconCount) return 0;
    return store.HasOrigins ? store.Origin(slot).number : slot;
}

int SlotOfNumber(const Module1& store, qint64 number) {
    for (int slot = 1; slot <= store.BeaconCount; ++slot)
        if (store.Origin(slot).number == number) return slot;
    return 0;
}

}  // namespace

void Form1::MenuToolsFollow_Click(bool on) {
    if (on) StartFollow();
    else StopFollow();
}

void Form1::Restarted(Restart why) {
    newest_.Restart();
    KeepNearMisses({});
    // Truncation, copytruncate and rotation: the frames on show go, and the
    // note says why.
    if (why != Restart::Start) {
        loadNoteText_ = LogFollower::RestartNote(QDir::toNativeSeparators(followPath_), why) + u'.';
        UpdateLoadNote();
    }
    // A log read again may hold no frame yet, and then no piece of lines
    // comes to show that.
    QTimer::singleShot(0, this, &Form1::ShowFollowed);
}

void Form1::Frame(const FrameRecord& frame) { newest_.Append(frame.text, frame.origin, frame.confidence); }

// Only the find-anywhere rule tells of near misses.
void Form1::Missed(const NearMiss& nearMiss) { AddNearMiss(nearMiss); }

void Form1::Piece() { ShowFollowed(); }

FrameRule Form1::ChosenRule() const {
    return MenuToolsAnywhere->isChecked() ? FrameRule::Anywhere : FrameRule::Plain;
}

void Form1::StartFollow() {
    StopFollow();
    if (followPath_.isEmpty()) return;
    // The window takes the frames, and the archive too while it keeps them.
    KeepFrom(SourceOf(followPath_));
    followSink_ = FrameReader::Follower(ChosenRule(), *followTee_,
                                        [this](const QString& reason) { FollowGone(reason); });
    follower_ = std::make_unique<LogFollower>(followPath_, *followSink_, FollowWatch);
    // The note of frames a plain load passed over no longer holds: from now
    // on the window keeps the newest frames.
    loadNoteText_.clear();
    UpdateLoadNote();
    if (const QString error = follower_->Start(); !error.isEmpty()) FollowGone(error);
    UpdateFollowCommand();
}

void Form1::FollowFromListening() {
    StopFollow();
    // The log listening writes has time stamps, which only the find-anywhere
    // rule reads past. Its lines come from listening itself, as it writes
    // them, so no file is watched or read back.
    KeepFrom(QStringLiteral("listen"));
    followSink_ = FrameReader::Follower(FrameRule::Anywhere, *followTee_, {});
    listenFeed_ = followSink_.get();
    loadNoteText_.clear();
    UpdateLoadNote();
    listenFeed_->Restarted(LogSink::Restart::Start);
    UpdateFollowCommand();
}

void Form1::StopFollow() {
    // What the window shows stays, origins and all.
    follower_.reset();
    listenFeed_ = nullptr;
    followSink_.reset();
    newest_.Restart();
    UpdateFollowCommand();
}

bool Form1::Following() const { return listenFeed_ || (follower_ && follower_->Following()); }

void Form1::UpdateFollowCommand() {
    const QSignalBlocker quiet(MenuToolsFollow);
    MenuToolsFollow->setEnabled(!followPath_.isEmpty());
    MenuToolsFollow->setChecked(Following());
}

int Form1::CheckedChannel() const {
    for (int i = 0; i < kRows; ++i)
        if (Option1[i]->isChecked()) return i;
    return 0;
}

void Form1::ShowFollowed() {
    if (!followSink_) return;
    const int before = HScroll1->value();
    const bool onLast = before >= store_.BeaconCount;
    const qint64 shownNumber = FrameNumber(store_, before);
    const NewestFrames::Change change = newest_.Commit(store_);
    if (!change.restarted && change.added == 0) return;

    // On the newest frame the display goes along; otherwise it stays on the
    // frame it shows, which moves down as older frames drop out (to the oldest
    // kept should it drop too). A log read again is looked up by number.
    const int count = store_.BeaconCount;
    int slot = count;
    if (!onLast && change.restarted) {
        if (const int found = SlotOfNumber(store_, shownNumber)) slot = found;
    } else if (!onLast) {
        slot = std::max(1, before - change.dropped);
    }
    const bool sameFrame = !change.restarted && count > 0 && slot == before - change.dropped;

    {
        // The value is set here, so the Change handler must not run as well.
        const QSignalBlocker quiet(HScroll1);
        if (count >= 1 && HScroll1->minimum() < 1) HScroll1->setMinimum(1);
        HScroll1->setMaximum(count);
        HScroll1->setValue(slot);
    }
    HScroll1->setEnabled(true);
    ShowPosition(PositionText(store_, HScroll1->value()));
    if (count == 0) {
        ClearFrameDisplay();
        MSChart1->SetSeries({}, {});
    } else if (!sameFrame) {
        ShowFrame(static_cast<std::int16_t>(slot));
    }
    PlotChannel(*this, store_, static_cast<std::int16_t>(CheckedChannel()));
    UpdateChartWindow();
}

void Form1::FollowGone(const QString& reason) {
    // The follower has stopped itself; the frames on show stay.
    loadNoteText_ = QStringLiteral("Following %1 stopped: %2. The window keeps the frames it shows.")
                        .arg(QDir::toNativeSeparators(followPath_), reason);
    UpdateLoadNote();
    UpdateFollowCommand();
}
