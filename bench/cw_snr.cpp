// zorv-cw-snr: the audio decoder's sensitivity. Generated recordings of beacon
// frames (CwKeyer, BeaconPass) at falling signal-to-noise ratios go through
// CwDecoder; the table gives the character error rate over the frames' text
// and the share of frames decoded whole, and where the error rate crosses 1%.
//
//   zorv-cw-snr [--from 10] [--to -15] [--step 1] [--seeds 8] [--frames 5]
//               [--wpm 20] [--drift 5] [--uneven 0.1] [--rate 8000] [--threads 2]
//               [--fading none|sine|random|rayleigh] [--fade-hz 0.2] [--fade-depth 10] [--fade-period 8]
//               [--triangle HZ_PER_S] [--reverse 4] [--s-curve HZ] [--s-curve-seconds 30]
//               [--s-curve-middle 90] [--second-offset 150] [--second-db 0] [--second-wpm 18]
//               [--second-text TEXT] [--verbose]
//
// The conditions of a real pass (CwConditions): --fading rayleigh --fade-hz 0.2
// is a tumbling satellite's fading (the ratio stays the mean power's);
// --fading sine --fade-depth 10 a 10 dB sine every --fade-period seconds (the
// ratio is the unfaded tone's); --triangle 50 --reverse 4 the tone moving at
// +-50 Hz/s and turning every 4 s, on top of --drift; --second-offset 150
// --second-db -3 another station keying a call 150 Hz above the beacon and
// 3 dB weaker. The header line names the conditions asked for.
//
// The decoded lines also take the road of a recording's frames: written as
// the log beside the recording (AudioLog, with each character's confidence),
// read back by the find-anywhere reading, and judged by DoubtfulFields. The
// last columns give, of the frames that reading hands over, those with a
// wrong character and the share of them marked doubtful, and the share of the
// right ones marked; the last, the right ones as a share of the frames
// keyed, which is what a user gets. --verbose prints each recording's keyed
// frames and decoded lines, the lines as the log has them, confidence digits
// and all.
#include "audio/CwDecoder.h"
#include "bench/CwConditions.h"
#include "frame/DoubtfulFields.h"
#include "frame/FrameSink.h"
#include "output/AudioLog.h"
#include "reading/FrameFinder.h"
#include "testkit/BeaconPass.h"
#include "testkit/CwKeyer.h"
#include "testkit/CwScore.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    double from = 10, to = -15, step = 1;
    int seeds = 8, frames = 5, threads = 2;
    double wpm = 20, drift = 5, uneven = 0.1;
    int rate = 8000;
    bool verbose = false;
    CwConditions conditions;
};

// Of the frames read back from a recording's log: the right ones and the
// ones with a wrong character, and how many of each are marked doubtful.
struct DoubtCount {
    int right = 0, rightMarked = 0, wrong = 0, wrongMarked = 0;
};

class DoubtJudge : public FrameSink {
public:
    DoubtJudge(const std::vector<std::string>& keyed, DoubtCount& count) : count_(count) {
        for (std::string frame : keyed) {
            std::erase(frame, ' ');
            keyed_.push_back(QString::fromStdString(frame));
        }
    }
    void Frame(const FrameRecord& frame) override {
        const bool right = std::find(keyed_.begin(), keyed_.end(), frame.text) != keyed_.end();
        const bool marked = DoubtfulFields::Mask(frame.confidence) != 0;
        (right ? count_.right : count_.wrong) += 1;
        (right ? count_.rightMarked : count_.wrongMarked) += marked;
    }
    void Missed(const NearMiss&) override {}

private:
    std::vector<QString> keyed_;
    DoubtCount& count_;
};

// The decoded lines as the recording's log, read back with their confidence.
void JudgeDoubt(const std::vector<CwDecoder::Line>& lines, const std::vector<std::string>& keyed,
                DoubtCount& count) {
    const QDateTime start(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    std::string log;
    for (const CwDecoder::Line& line : lines)
        log += AudioLog::Line(start, line.seconds, line.text, line.confidence);
    DoubtJudge judge(keyed, count);
    FrameFinder finder;
    finder.Begin(judge);
    finder.Feed(log.data(), static_cast<qsizetype>(log.size()));
    finder.Finish();
}

// One recording, generated and decoded a block at a time.
void Run(const Options& options, double snrDb, int seed, std::vector<std::string>& keyed,
         std::vector<CwDecoder::Line>& lines) {
    CwKeyer::Settings settings;
    settings.sampleRate = options.rate;
    settings.wpm = options.wpm;
    // Upward drifts start low and downward ones high, so that the tone stays
    // in the band over the whole recording.
    const bool up = seed % 2 == 1;
    settings.pitchHz = up ? 700 + 50 * (seed % 7) : 2300 - 50 * (seed % 7);
    settings.driftHzPerSecond = up ? options.drift : -options.drift;
    settings.unevenness = options.uneven;
    settings.snrDb = snrDb;
    settings.seed = static_cast<std::uint64_t>(seed) * 7919 + 17;
    options.conditions.Apply(settings);
    CwKeyer keyer(settings);
    BeaconPass pass(settings.seed);
    keyer.Pause(1.0);
    CwDecoder decoder(options.rate);
    CwDecoder::Handlers handlers;
    handlers.line = [&](const CwDecoder::Line& line) { lines.push_back(line); };
    decoder.Begin(handlers);
    std::vector<float> block(4096);
    int framesQueued = 0;
    for (;;) {
        if (keyer.Done()) {
            if (framesQueued == options.frames) break;
            keyed.push_back(pass.KeyNext(keyer));
            ++framesQueued;
        }
        const std::size_t count = keyer.Render(block.data(), block.size());
        decoder.Feed(block.data(), count);
    }
    decoder.Finish();
}

double Parse(const char* text) { return std::strtod(text, nullptr); }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (!std::strcmp(name, "--verbose")) {
            options.verbose = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "zorv-cw-snr: %s needs a value\n", name);
            return 2;
        }
        std::string error;
        if (options.conditions.Take(name, argv[++i], error)) {
            if (error.empty()) continue;
            std::fprintf(stderr, "zorv-cw-snr: %s\n", error.c_str());
            return 2;
        }
        const double value = Parse(argv[i]);
        if (!std::strcmp(name, "--from")) options.from = value;
        else if (!std::strcmp(name, "--to")) options.to = value;
        else if (!std::strcmp(name, "--step")) options.step = value;
        else if (!std::strcmp(name, "--seeds")) options.seeds = static_cast<int>(value);
        else if (!std::strcmp(name, "--frames")) options.frames = static_cast<int>(value);
        else if (!std::strcmp(name, "--wpm")) options.wpm = value;
        else if (!std::strcmp(name, "--drift")) options.drift = value;
        else if (!std::strcmp(name, "--uneven")) options.uneven = value;
        else if (!std::strcmp(name, "--rate")) options.rate = static_cast<int>(value);
        else if (!std::strcmp(name, "--threads")) options.threads = std::clamp(static_cast<int>(value), 1, 2);
        else {
            std::fprintf(stderr, "zorv-cw-snr: unknown option %s\n", name);
            return 2;
        }
    }
    std::vector<double> snrs;
    for (double snr = options.from; snr >= options.to - 1e-9; snr -= options.step) snrs.push_back(snr);
    std::vector<CwScore> scores(snrs.size());
    std::vector<DoubtCount> doubts(snrs.size());
    std::mutex mutex;
    std::atomic<std::size_t> nextTask{0};
    const std::size_t tasks = snrs.size() * static_cast<std::size_t>(options.seeds);
    auto worker = [&] {
        for (std::size_t task; (task = nextTask++) < tasks;) {
            const std::size_t at = task / options.seeds;
            const int seed = static_cast<int>(task % options.seeds) + 1;
            std::vector<std::string> keyed;
            std::vector<CwDecoder::Line> decoded;
            Run(options, snrs[at], seed, keyed, decoded);
            DoubtCount doubt;
            JudgeDoubt(decoded, keyed, doubt);
            std::vector<std::string> lines;
            for (const CwDecoder::Line& line : decoded) lines.push_back(line.text);
            std::lock_guard<std::mutex> lock(mutex);
            scores[at].AddRecording(keyed, lines);
            DoubtCount& sum = doubts[at];
            sum.right += doubt.right;
            sum.rightMarked += doubt.rightMarked;
            sum.wrong += doubt.wrong;
            sum.wrongMarked += doubt.wrongMarked;
            if (options.verbose) {
                std::printf("%+.0f dB seed %d\n", snrs[at], seed);
                for (const auto& k : keyed) std::printf("  keyed   %s\n", k.c_str());
                // As the log has them: the text, then its confidence digits.
                for (const CwDecoder::Line& line : decoded) {
                    std::string logged = AudioLog::Line({}, line.seconds, line.text, line.confidence);
                    logged.erase(0, logged.find(' ') + 1);
                    std::printf("  decoded %s", logged.c_str());
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < options.threads; ++i) threads.emplace_back(worker);
    for (std::thread& thread : threads) thread.join();

    // The conditions follow on the same line, and only when asked for, so that
    // the header of a plain run stays as it was.
    const std::string conditions = options.conditions.Describe();
    std::printf("%d WPM, drift %g Hz/s, unevenness %g, %d seeds x %d frames, %d Hz%s%s\n",
                static_cast<int>(options.wpm), options.drift, options.uneven, options.seeds, options.frames,
                options.rate, conditions.empty() ? "" : ", ", conditions.c_str());
    std::printf(
        "  SNR dB   CER %%   frames whole %%   wrong frames   marked %%   right marked %%   read right %%\n");
    auto share = [](int part, int all) { return all == 0 ? 0.0 : 100.0 * part / all; };
    for (std::size_t i = 0; i < snrs.size(); ++i)
        std::printf("  %+6.1f  %6.2f  %6.1f           %6d     %6.1f   %6.1f           %6.1f\n", snrs[i],
                    100 * scores[i].CharacterErrorRate(), 100 * scores[i].FramesWhole(), doubts[i].wrong,
                    share(doubts[i].wrongMarked, doubts[i].wrong),
                    share(doubts[i].rightMarked, doubts[i].right),
                    share(doubts[i].right, options.seeds * options.frames));
    // The lowest ratio down to which the error rate stays at or below 1%.
    std::size_t last = 0;
    while (last < snrs.size() && scores[last].CharacterErrorRate() <= 0.01) ++last;
    if (last == 0) {
        std::printf("CER is above 1%% already at %+.1f dB\n", snrs.front());
    } else {
        std::printf("CER <= 1%% down to %+.1f dB: %.1f dB from -11 dB\n", snrs[last - 1],
                    snrs[last - 1] + 11);
        if (last < snrs.size()) {
            // Where the rate crosses 1%, along a straight line between the
            // two ratios either side.
            const double below = scores[last - 1].CharacterErrorRate(),
                         above = scores[last].CharacterErrorRate();
            const double at =
                snrs[last - 1] + (snrs[last] - snrs[last - 1]) * (0.01 - below) / (above - below);
            std::printf("CER crosses 1%% at %+.1f dB (interpolated): %.1f dB from -11 dB\n", at, at + 11);
        }
    }
    double whole = NAN;
    for (std::size_t i = 0; i < snrs.size() && scores[i].FramesWhole() >= 0.9; ++i) whole = snrs[i];
    if (!std::isnan(whole)) std::printf(">= 90%% frames whole down to %+.1f dB\n", whole);
    return 0;
}
