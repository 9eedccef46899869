// The audio view on the offscreen platform: the waterfall's band and picture
// from spectrum rows, the text as characters come, the status line, and the
// ways the operator ends the work.
#include "window/audio/AudioView.h"
#include "window/audio/Waterfall.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A row over 200..3200 Hz in 10 Hz bins: noise at -80 dB, a tone of -30 dB
// at `peakHz` when the key is down.
CwDecoder::SpectrumRow Row(double peakHz, double toneHz, bool keyDown) {
    CwDecoder::SpectrumRow row;
    row.firstHz = 200;
    row.binHz = 10;
    row.power.assign(301, -80.0f);
    if (keyDown) row.power[std::size_t((peakHz - 200) / 10)] = -30.0f;
    row.toneHz = toneHz;
    row.keyDown = keyDown;
    return row;
}

int Brightness(const QImage& picture, int x, int y) { return qGray(picture.pixel(x, y)); }

TEST(WaterfallTest, BandFollowsTheToneAndThePictureShowsIt) {
    Waterfall waterfall;
    // No tone yet: the whole search band.
    waterfall.AddRow(Row(700, 0, true));
    EXPECT_EQ(waterfall.LowHz(), Waterfall::kWideLowHz);
    EXPECT_EQ(waterfall.HighHz(), Waterfall::kWideHighHz);

    // A tone: a narrow band around it, drawn again from the rows kept, so the
    // first row shows the tone at its new place too.
    waterfall.AddRow(Row(700, 700, true));
    EXPECT_LT(waterfall.LowHz(), 700 - 100);
    EXPECT_GT(waterfall.HighHz(), 700 + 100);
    EXPECT_EQ(waterfall.HighHz() - waterfall.LowHz(), Waterfall::kNarrowHz);
    const QImage& picture = waterfall.Picture();
    const int tone = waterfall.Column(700);
    for (int y : {0, 1}) {
        EXPECT_GT(Brightness(picture, tone, y), Brightness(picture, 5, y) + 100) << y;
        EXPECT_GT(Brightness(picture, tone, y), Brightness(picture, Waterfall::kColumns - 5, y) + 100) << y;
    }
    // A key-up row adds a dark line on top; the older rows move down.
    waterfall.AddRow(Row(700, 700, false));
    EXPECT_LT(Brightness(picture, tone, 0), 60);
    EXPECT_GT(Brightness(picture, tone, 1), 150);

    // A small drift keeps the band still; a tone far off moves it.
    const double low = waterfall.LowHz();
    waterfall.AddRow(Row(730, 730, true));
    EXPECT_EQ(waterfall.LowHz(), low);
    waterfall.AddRow(Row(1500, 1500, true));
    EXPECT_LT(waterfall.LowHz(), 1500);
    EXPECT_GT(waterfall.HighHz(), 1500);
    // The tone lost: the whole band again.
    waterfall.AddRow(Row(0, 0, false));
    EXPECT_EQ(waterfall.LowHz(), Waterfall::kWideLowHz);

    // Many rows at once (a file decoded faster than it plays) draw as one.
    const std::vector<CwDecoder::SpectrumRow> keyed(40, Row(1500, 1500, true));
    waterfall.AddRows(keyed);
    const int drifted = waterfall.Column(1500);
    EXPECT_GT(Brightness(picture, drifted, 0), 150);
    EXPECT_GT(Brightness(picture, drifted, 39), 150);
    EXPECT_LT(Brightness(picture, drifted, 40), 60);

    waterfall.Clear();
    EXPECT_EQ(Brightness(waterfall.Picture(), tone, 1), Brightness(waterfall.Picture(), 5, 1));
}

TEST(AudioViewTest, TextComesCharacterByCharacterAndLineByLine) {
    AudioView view;
    view.BeginFile(QStringLiteral("pass1.wav"));
    EXPECT_EQ(view.windowTitle(), "Decoding pass1.wav");
    for (char c : std::string("VVV ZORV ")) view.AddCharacter({0, 0, c});
    EXPECT_EQ(view.Text->toPlainText(), "VVV ZORV");  // the word gap waits for the next word
    view.EndLine();
    EXPECT_EQ(view.Text->toPlainText(), "VVV ZORV");  // no blank line until text comes
    view.AddCharacter({0, 0, 'E'});
    EXPECT_EQ(view.Text->toPlainText(), "VVV ZORV\nE");

    // A new piece of work starts with an empty view.
    view.BeginListening(QStringLiteral("Monitor of Null Output"));
    EXPECT_EQ(view.windowTitle(), "Listening to Monitor of Null Output");
    EXPECT_TRUE(view.Text->toPlainText().isEmpty());
}

TEST(AudioViewTest, StatusProgressAndTheWaysToEnd) {
    AudioView view;
    view.show();
    QSignalSpy endAsked(&view, &AudioView::EndAsked);

    view.BeginFile(QStringLiteral("pass1.wav"));
    EXPECT_EQ(view.Status->text(), "Looking for a tone, speed not yet known");
    view.SetReading(701.4, 18.2);
    EXPECT_EQ(view.Status->text(), "Tone 701 Hz, 18 WPM");
    view.SetProgress(0.25);
    EXPECT_EQ(view.Progress->value(), 250);
    EXPECT_TRUE(view.Progress->isVisible());
    EXPECT_EQ(view.Button->text(), "Cancel");
    view.Button->click();
    EXPECT_EQ(endAsked.count(), 1);
    view.close();  // closing while at work asks too
    EXPECT_EQ(endAsked.count(), 2);

    view.show();
    view.BeginListening(QStringLiteral("Microphone"));
    EXPECT_FALSE(view.Progress->isVisible());
    EXPECT_EQ(view.Button->text(), "Stop");
    view.Finish(QStringLiteral("Stopped."));
    EXPECT_EQ(view.Status->text(), "Stopped.");
    EXPECT_FALSE(view.Button->isVisible());
    view.SetReading(700, 20);  // a late reading leaves the outcome on show
    EXPECT_EQ(view.Status->text(), "Stopped.");
    view.close();  // the work is over: nothing to end
    EXPECT_EQ(endAsked.count(), 2);
}

// Close is there at work and after it: it closes the view as the close box
// does, so while listening it stops too, and once the work is over it only
// closes.
TEST(AudioViewTest, CloseButtonClosesTheViewAndEndsWorkAtHand) {
    AudioView view;
    QSignalSpy endAsked(&view, &AudioView::EndAsked);
    for (const bool working : {true, false}) {
        view.show();
        view.BeginListening(QStringLiteral("Microphone"));
        if (!working) view.Finish(QStringLiteral("Stopped."));
        ASSERT_TRUE(view.CloseButton->isVisible()) << working;
        EXPECT_EQ(view.CloseButton->text(), "Close");
        view.CloseButton->click();
        EXPECT_FALSE(view.isVisible()) << working;
        EXPECT_EQ(endAsked.count(), 1) << working;
    }
}

}  // namespace
