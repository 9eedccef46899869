// Tools > Find frames anywhere and Tools > Near misses...: logs as CW decoder
// programs write them (time stamps, wrapped lines, copy errors), and the
// places where something looked like a frame but was not one.
#include "window/mainwindow/Form1.h"

#include "frame/Module1.h"
#include "pipeline/LoadResult.h"
#include "reading/LogFollower.h"
#include "window/dialogs/NearMissDialog.h"

#include <QAction>

void Form1::MenuToolsAnywhere_Click(bool) {
    // The log on display is read again with the rule now chosen, and a log
    // that was followed goes on being followed with it.
    // A copy: opening a log starts by forgetting the one on display.
    const QString path = followPath_;
    if (path.isEmpty()) return;
    const bool following = Following();
    if (OpenLog(path) && following) StartFollow();
}

void Form1::KeepNearMisses(const LoadResult& result) {
    nearMisses_.clear();
    for (const NearMiss& nearMiss : result.nearMisses) nearMisses_.append(nearMiss.Text());
    nearMissCount_ = result.nearMissCount;
    UpdateNearMissCommand();
}

void Form1::AddNearMiss(const NearMiss& nearMiss) {
    // Bounded as a load's list is: a log of nothing but markers must not
    // make the window grow without end.
    if (nearMisses_.size() < LoadResult::kMaxNearMisses) nearMisses_.append(nearMiss.Text());
    ++nearMissCount_;
    UpdateNearMissCommand();
}

void Form1::UpdateNearMissCommand() {
    MenuToolsNearMisses->setEnabled(nearMissCount_ > 0);
    if (nearMissDialog_) nearMissDialog_->SetNearMisses(store_.LogFileName, nearMisses_, nearMissCount_);
}

NearMissDialog* Form1::MenuToolsNearMisses_Click() {
    if (!nearMissDialog_) {
        nearMissDialog_ = new NearMissDialog(this);
        nearMissDialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    nearMissDialog_->SetNearMisses(store_.LogFileName, nearMisses_, nearMissCount_);
    nearMissDialog_->show();
    nearMissDialog_->raise();
    return nearMissDialog_;
}
