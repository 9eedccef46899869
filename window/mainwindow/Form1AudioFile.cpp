// Tools > Decode audio file...: a recording of a pass (WAV, FLAC, Ogg Vorbis)
// decoded on a worker thread while the audio view shows how far it has come,
// then written as a time-stamped log beside the recording under a name no
// file has yet, and loaded with the find-anywhere rule so the frames show
// with their times. Cancel writes nothing; a file that is no audio, one at a
// sample rate the decoder does not take, and one whose reading fails before
// any text is decoded write nothing and say why.
#include "window/mainwindow/Form1.h"

#include "frame/Module1.h"
#include "window/audio/AudioDecodeJob.h"
#include "window/audio/AudioView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

void Form1::MenuToolsDecodeAudio_Click() {
    if (decodeJob_) {
        ShowAudioView();
        return;
    }
    AudioDialog.FileName = QString();
    AudioDialog.Filter = QStringLiteral("Audio Files (WAV, FLAC, Ogg Vorbis)|*.wav *.flac *.ogg *.oga|"
                                        "All Files (*.*)|*.*");
    AudioDialog.FilterIndex = 1;
    AudioDialog.ShowOpen();
    const QString audio = AudioDialog.FileName;
    if (audio.isEmpty()) return;

    decodeJob_ = std::make_unique<AudioDecodeJob>(audio);
    AudioView* view = ShowAudioView();
    view->BeginFile(QFileInfo(audio).fileName());
    connect(decodeJob_.get(), &AudioDecodeJob::Update, this, [this](const AudioDecodeJob::Piece& piece) {
        if (!audioView_) return;
        audioView_->AddRows(piece.rows);
        for (const CwDecoder::Character& character : piece.text) {
            if (character.text == '\n') audioView_->EndLine();
            else audioView_->AddCharacter(character);
        }
        audioView_->SetReading(piece.toneHz, piece.wordsPerMinute);
        audioView_->SetProgress(piece.progress);
    });
    connect(decodeJob_.get(), &AudioDecodeJob::Finished, this, &Form1::DecodeFinished);
    decodeJob_->Start();
    UpdateAudioCommands();
}

bool Form1::DecodingAudio() const { return decodeJob_ != nullptr; }

void Form1::DecodeFinished() {
    // Taken over here and deleted once its signal has returned.
    AudioDecodeJob* job = decodeJob_.release();
    job->deleteLater();
    UpdateAudioCommands();
    const AudioDecodeJob::Outcome& outcome = job->Result();
    const QString audio = QDir::toNativeSeparators(job->AudioPath());
    const auto finish = [this](const QString& text) {
        if (audioView_) audioView_->Finish(text);
    };
    if (outcome.cancelled) {
        finish(QStringLiteral("Cancelled: no log was written."));
        return;
    }
    if (!outcome.audioError.isEmpty()) {
        finish(QStringLiteral("Not decoded: no log was written."));
        TellOperator(windowTitle(),
                     QStringLiteral("The audio file could not be decoded: %1. No log was written.")
                         .arg(outcome.audioError));
        return;
    }
    if (!outcome.logError.isEmpty()) {
        finish(QStringLiteral("No log was written."));
        TellOperator(windowTitle(), QStringLiteral("The text decoded from %1 could not be written: %2. "
                                                   "No log was written.")
                                        .arg(audio, outcome.logError));
        return;
    }
    if (outcome.logPath.isEmpty()) {
        // The reading failed before any text came: an empty log would tell nothing.
        finish(QStringLiteral("Not decoded: no log was written."));
        TellOperator(windowTitle(), QStringLiteral("Reading %1 failed part way (%2) before any text was "
                                                   "decoded. No log was written.")
                                        .arg(audio, outcome.readError));
        return;
    }

    const QString log = QDir::toNativeSeparators(outcome.logPath);
    finish(QStringLiteral("Done: the text is in %1.").arg(log));
    // Its frames are the recording's, wherever they are kept.
    logSources_.insert(QFileInfo(outcome.logPath).absoluteFilePath(),
                       QFileInfo(job->AudioPath()).absoluteFilePath());
    if (!OpenAudioLog(outcome.logPath)) return;
    // What the operator should know about the log, in the note under the
    // window; the ones that call the recording into question in a box too.
    QStringList told;
    if (!outcome.readError.isEmpty())
        told << QStringLiteral("Reading %1 failed part way (%2); the log holds the text decoded before that.")
                    .arg(audio, outcome.readError);
    if (outcome.truncated)
        told << QStringLiteral("%1 ends before its header says it should; the log holds the text of "
                               "the part there is.")
                    .arg(audio);
    if (outcome.lines == 0)
        told << QStringLiteral(
                    "No text was decoded from %1 (silence, or no keyed tone): the log %2 is empty.")
                    .arg(audio, log);
    else if (store_.BeaconCount == 0)
        told << QStringLiteral("The text decoded from %1 is in %2, but it holds no beacon frame.")
                    .arg(audio, log);
    QString note = told.isEmpty() ? QStringLiteral("Decoded %1 into %2.").arg(audio, log) : told.join(u' ');
    if (outcome.startGuessed)
        note += QStringLiteral(" The recording does not tell when it started: its times count from "
                               "this decoding run's start.");
    // A log written whole is good news; one that calls the recording into
    // question is a warning.
    if (told.isEmpty()) {
        AddToLoadInfo(note);
        return;
    }
    AddToLoadNote(note);
    TellOperator(windowTitle(), told.join(u' '));
}
