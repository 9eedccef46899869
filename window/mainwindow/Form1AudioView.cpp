// What Tools > Decode audio file... and Tools > Listen to sound card share: the
// audio view, the load of the log they write and their commands' states. One
// piece of audio work runs at a time, as the view shows one.
#include "window/mainwindow/Form1.h"

#include "window/audio/AudioDecodeJob.h"
#include "window/audio/AudioView.h"
#include "window/audio/ListenSession.h"

#include <QAction>
#include <QScreen>
#include <algorithm>

AudioView* Form1::OpenAudioView() const { return audioView_; }

AudioView* Form1::ShowAudioView() {
    if (!audioView_) {
        audioView_ = new AudioView(this);
        audioView_->setAttribute(Qt::WA_DeleteOnClose);
        // Cancel for a file, Stop while listening, and closing the view.
        connect(audioView_, &AudioView::EndAsked, this, [this] {
            if (decodeJob_) decodeJob_->Cancel();
            StopListening(QString());
        });
        // Beside the main window, where it hides none of it: on the right, or
        // on the left where the screen ends first.
        const QRect main = frameGeometry();
        QPoint place(main.right() + 1, main.top());
        if (const QScreen* screen = this->screen()) {
            const QRect room = screen->availableGeometry();
            if (place.x() + audioView_->width() > room.right())
                place.setX(
                    std::max(room.left(), main.left() - audioView_->width() - (main.width() - width())));
        }
        audioView_->move(place);
    }
    audioView_->show();
    audioView_->raise();
    return audioView_;
}

bool Form1::OpenAudioLog(const QString& path) {
    // The log's lines start with time stamps, which only the find-anywhere
    // rule reads past; the command shows the rule now in use.
    MenuToolsAnywhere->setChecked(true);
    return OpenLog(path);
}

void Form1::AddToLoadNote(const QString& sentence) {
    loadNoteText_ += (loadNoteText_.isEmpty() ? QString() : QStringLiteral(" ")) + sentence;
    UpdateLoadNote();
}

void Form1::AddToLoadInfo(const QString& sentence) {
    loadInfoText_ += (loadInfoText_.isEmpty() ? QString() : QStringLiteral(" ")) + sentence;
    UpdateLoadNote();
}

void Form1::UpdateAudioCommands() {
    const QSignalBlocker quiet(MenuToolsListen);
    MenuToolsListen->setChecked(listenSession_ != nullptr);
    MenuToolsListen->setEnabled(!decodeJob_);
    MenuToolsDecodeAudio->setEnabled(!listenSession_);
}
