// zorv-listen-latency: how late a character shows while listening, from the
// end of its last element to its place in the audio view's text. Generated
// passes (BeaconPass, 20 dB SNR) go through the listen path as a sound card
// gives them: 16-bit pieces of CHUNK ms into ListenSession, whose character
// handler puts the character into an AudioView as Tools > Listen to sound
// card does. A piece can only be read once all of it has been heard, so a
// character's latency is the end of the piece it came out of, less the end
// of its last element as keyed, plus the time the decoder and the view took
// on that piece until it showed. Prints the median, the 95th percentile and
// the largest for each speed and piece size, the largest once the pass is 5 s
// under way (the decoder holds the first characters until it trusts a
// speed: four marks of a clear signal, a dozen in noise), and where the
// characters later than 0.5 s began.
//
// The sound server's own buffering (SoundCardInput asks for 100 ms) comes on
// top only as far as the pieces are that long: a 100 ms piece is such a buffer.
#include "testkit/BeaconPass.h"
#include "testkit/CwKeyer.h"
#include "window/audio/AudioView.h"
#include "window/audio/ListenSession.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSampleRate = 16000;
constexpr int kFrames = 4;
// The decoder holds the first characters of a pass until it trusts a speed;
// the figures after this much of the pass show the steady state apart.
constexpr double kSettledSeconds = 5;

struct Run {
    std::vector<double> latencies;  // seconds, sorted
    int missed = 0;                 // keyed characters nothing was decoded for
    std::vector<double> settled;    // of the characters keyed once the decoder had 5 s of the pass, sorted
    std::vector<double> late;       // where the characters later than 0.5 s began, seconds
};

Run Measure(double wpm, int chunkMs) {
    CwKeyer::Settings settings;
    settings.sampleRate = kSampleRate;
    settings.wpm = wpm;
    settings.snrDb = 20;
    CwKeyer keyer(settings);
    BeaconPass pass(7);
    keyer.Pause(1);
    for (int i = 0; i < kFrames; ++i) pass.KeyNext(keyer);
    std::vector<CwKeyer::KeyedCharacter> keyed = keyer.TakeKeyed();
    std::vector<float> samples(std::size_t(std::ceil(keyer.QueuedSeconds() * kSampleRate)));
    samples.resize(keyer.Render(samples.data(), samples.size()));

    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    QBuffer device;
    AudioView view;
    double pieceEnd = 0;      // seconds of audio up to the end of the piece being read
    QElapsedTimer sinceRead;  // since the piece was handed to the session
    Run run;
    std::vector<bool> matched(keyed.size(), false);
    CwDecoder::Handlers handlers;
    handlers.character = [&](const CwDecoder::Character& c) {
        view.AddCharacter(c);
        if (c.text == ' ') return;
        const double shown = pieceEnd + double(sinceRead.nsecsElapsed()) / 1e9;
        // The keyed character this one was read from: the nearest start.
        std::size_t best = keyed.size();
        for (std::size_t i = 0; i < keyed.size(); ++i)
            if (keyed[i].text != ' ' && !matched[i] &&
                (best == keyed.size() ||
                 std::abs(keyed[i].seconds - c.seconds) < std::abs(keyed[best].seconds - c.seconds)))
                best = i;
        if (best == keyed.size() || std::abs(keyed[best].seconds - c.seconds) > 0.5) return;
        matched[best] = true;
        run.latencies.push_back(shown - keyed[best].endSeconds);
        if (run.latencies.back() > 0.5) run.late.push_back(keyed[best].seconds);
        if (keyed[best].seconds >= kSettledSeconds) run.settled.push_back(run.latencies.back());
    };
    device.open(QIODevice::ReadOnly);
    ListenSession session(&device, format, handlers);
    session.Start();
    const std::size_t chunk = std::size_t(kSampleRate) * std::size_t(chunkMs) / 1000;
    QByteArray bytes;
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        const std::size_t count = std::min(chunk, samples.size() - at);
        bytes.resize(qsizetype(count * 2));
        auto* out = reinterpret_cast<qint16*>(bytes.data());
        for (std::size_t i = 0; i < count; ++i)
            out[i] = qint16(std::clamp(samples[at + i], -1.0f, 1.0f) * 32767);
        device.close();
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        pieceEnd = double(at + count) / kSampleRate;
        sinceRead.start();
        session.Read();
    }
    session.Stop();
    for (std::size_t i = 0; i < keyed.size(); ++i)
        if (keyed[i].text != ' ' && !matched[i]) ++run.missed;
    std::sort(run.latencies.begin(), run.latencies.end());
    std::sort(run.settled.begin(), run.settled.end());
    return run;
}

double At(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return NAN;
    return sorted[std::min(sorted.size() - 1, std::size_t(share * double(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("%5s %8s %10s %10s %10s %14s %7s %7s  %s\n", "wpm", "piece", "median", "95%", "largest",
                "largest >=5s", "chars", "missed", "later than 0.5 s: where they began");
    for (double wpm : {12.0, 20.0, 30.0, 40.0}) {
        for (int chunkMs : {20, 100}) {
            const Run run = Measure(wpm, chunkMs);
            std::printf("%5.0f %6d ms %7.0f ms %7.0f ms %7.0f ms %11.0f ms %7zu %7d ", wpm, chunkMs,
                        At(run.latencies, 0.5) * 1000, At(run.latencies, 0.95) * 1000,
                        At(run.latencies, 1) * 1000, At(run.settled, 1) * 1000, run.latencies.size(),
                        run.missed);
            for (double seconds : run.late) std::printf(" %.1fs", seconds);
            std::printf("\n");
        }
    }
    return 0;
}
