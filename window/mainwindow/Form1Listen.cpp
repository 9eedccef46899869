// Tools > Listen to sound card: the sound card's input decoded live into a new
// log, whose lines the window takes in with the find-anywhere rule as they are
// written, so frames show with their times as they are heard. The audio view
// shows the waterfall and the text as it comes. Unchecked (or Stop in the
// view), listening ends; the log keeps everything heard, its last line too.
#include "window/mainwindow/Form1.h"

#include "frame/Module1.h"
#include "output/AudioLog.h"
#include "window/audio/AudioView.h"
#include "window/audio/ListenSession.h"
#include "window/audio/SoundCardInput.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void Form1::MenuToolsListen_Click(bool on) {
    if (!on) {
        StopListening(QString());
        return;
    }
    if (listenSession_) return;
    // Until listening has started, the command reads as off.
    UpdateAudioCommands();

    std::unique_ptr<SoundInput> input =
        MakeSoundInput ? MakeSoundInput() : std::make_unique<SoundCardInput>();
    if (const QString missing = input->Missing(); !missing.isEmpty()) {
        TellOperator(windowTitle(), missing);
        return;
    }

    // A new log of its own, named after the time, in the folder of the log
    // used last (a log listened to is opened too, so it counts).
    const QString folder = LastLogFolder();
    const QString name =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("'listen-'yyyyMMdd-HHmmss'Z.txt'"));
    ListenDialog.FileName = QDir(folder).filePath(name);
    ListenDialog.Filter = QStringLiteral("Log Files (*.txt)|*.txt|All Files (*.*)|*.*");
    ListenDialog.FilterIndex = 1;
    ListenDialog.DefaultExt = QStringLiteral("txt");
    // Listening never writes over a file, so the dialog need not ask.
    ListenDialog.OverwritePrompt = false;
    ListenDialog.ShowSave();
    const QString chosen = ListenDialog.FileName;
    if (chosen.isEmpty()) return;

    if (const QString error = input->Start(); !error.isEmpty()) {
        TellOperator(windowTitle(), error);
        return;
    }
    // The log's lines carry the time each was heard: the start of listening
    // and the audio's own count of seconds since.
    const bool taken = QFileInfo::exists(chosen);
    auto log = std::make_unique<AudioLog>(chosen, QDateTime::currentDateTimeUtc(), AudioLog::Mode::Growing);
    if (!log->Open()) {
        input->Stop();
        TellOperator(
            windowTitle(),
            QStringLiteral("Listening could not start: %1. Nothing was written.").arg(log->ErrorString()));
        return;
    }
    const QString path = log->Path();

    soundInput_ = std::move(input);
    listenLog_ = std::move(log);
    listenPath_ = path;
    connect(soundInput_.get(), &SoundInput::Failed, this, [this](const QString& reason) {
        StopListening(QStringLiteral("Listening stopped: %1.").arg(reason));
    });
    AudioView* view = ShowAudioView();
    view->BeginListening(soundInput_->Name());
    CwDecoder::Handlers handlers{
        .character =
            [this](const CwDecoder::Character& character) {
                if (!audioView_) return;
                audioView_->AddCharacter(character);
                audioView_->SetReading(listenSession_->Decoder().ToneHz(),
                                       listenSession_->Decoder().WordsPerMinute());
            },
        .line =
            [this](const CwDecoder::Line& line) {
                if (audioView_) audioView_->EndLine();
                if (listenLog_->AddLine(line.seconds, line.text, line.confidence)) {
                    // The window reads the line as the log has it, straight
                    // from here rather than back from the file.
                    const std::string written =
                        AudioLog::Line(listenLog_->Start(), line.seconds, line.text, line.confidence);
                    if (listenFeed_ && !written.empty())
                        listenFeed_->Bytes(QByteArrayView(written), listenLog_->Lines());
                    return;
                }
                // Not from inside the decoder, which is at work.
                const QString failure =
                    QStringLiteral("Listening stopped: %1.").arg(listenLog_->ErrorString());
                QMetaObject::invokeMethod(
                    this, [this, failure] { StopListening(failure); }, Qt::QueuedConnection);
            },
        .spectrum =
            [this](const CwDecoder::SpectrumRow& row) {
                if (!audioView_) return;
                audioView_->AddRows({&row, 1});
                audioView_->SetReading(row.toneHz, listenSession_->Decoder().WordsPerMinute());
            },
    };
    listenSession_ = std::make_unique<ListenSession>(soundInput_->Device(), soundInput_->Format(), handlers);

    // The window shows the new log and takes in its lines as they are written.
    QString note =
        QStringLiteral("Listening to %1 into %2.").arg(soundInput_->Name(), QDir::toNativeSeparators(path));
    if (taken)
        note +=
            QStringLiteral(" %1 already exists and stays as it was.").arg(QDir::toNativeSeparators(chosen));
    // Its frames are what was heard, wherever they are kept.
    logSources_.insert(QFileInfo(path).absoluteFilePath(), QStringLiteral("listen"));
    if (OpenAudioLog(path)) FollowFromListening();
    // Told for as long as listening goes on, whatever is loaded meanwhile.
    audioNoteText_ = note;
    UpdateLoadNote();
    listenSession_->Start();
    UpdateAudioCommands();
}

void Form1::StopListening(QString failure) {
    if (!listenSession_) {
        UpdateAudioCommands();
        return;
    }
    // The character and the line at hand go into the log before it closes.
    listenSession_->Stop();
    soundInput_->Stop();
    listenSession_.reset();
    soundInput_.reset();
    // A log that failed on its last lines or on closing says so now.
    if (!listenLog_->Finish() && failure.isEmpty())
        failure = QStringLiteral("Listening stopped: %1.").arg(listenLog_->ErrorString());
    listenLog_.reset();
    // The log is now a file like any other: Follow log, still on, goes on
    // with it as it does with any log, should another program add to it.
    if (listenFeed_) StartFollow();
    const QString where =
        QStringLiteral("The text heard is in %1.").arg(QDir::toNativeSeparators(listenPath_));
    if (audioView_) audioView_->Finish(failure.isEmpty() ? QStringLiteral("Stopped. ") + where : failure);
    UpdateAudioCommands();
    // The note under the window no longer says it is listening: it tells
    // where the text went, as a warning when listening failed.
    audioNoteText_.clear();
    if (failure.isEmpty()) {
        audioNoteText_ = QStringLiteral("Listening stopped. ") + where;
        UpdateLoadNote();
        return;
    }
    AddToLoadNote(failure + u' ' + where);
    TellOperator(windowTitle(), failure + u' ' + where);
}
