#include "audio/ToneTracker.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <mutex>
#include <numbers>

namespace {

constexpr double kShortSeconds = 0.15;
constexpr double kLongSeconds = 1.0;
// The long average must stand this far above the band's median for a tone
// to be taken: the noise alone, averaged over a second, stays below it.
constexpr float kFindRatio = 3.0f;
// The short average near the expected tone must stand this far above its
// median for a reading of the tone's frequency: less while the key is down,
// more while it is not (or not known to be).
constexpr float kReadRatio = 3.0f;
constexpr float kReadRatioKeyUp = 8.0f;
// A frame whose peak near the tone stands this far above the frame's median
// is read by itself: a strong tone needs no averaging, and the frame lags
// less than the short average (half a frame against a sixth of a second).
constexpr float kFrameReadRatio = 16.0f;
// Readings this far from the line on one side, this many running, are a
// change of the drift's rate (the middle of a pass, a tumbling satellite):
// the line starts again from them at the changed rate.
constexpr double kBendHz = 5;
constexpr std::size_t kBendReadings = 3;  // at most the size of ToneTracker::bend_
// Fewer readings tell a bend when they run away from the line from this far
// off: a drift whose rate reverses moves the tone off the line at twice the
// rate, and the key may go up before a third frame shows it.
constexpr double kQuickBendHz = 7;
constexpr std::size_t kQuickBendReadings = 2;
// Only frames this far over their median, so much over kFrameReadRatio that
// noise hardly moves their peak: a weak signal's readings scatter as far, and
// a bend read from two of them would throw a good line away.
constexpr float kQuickBendRatio = 32.0f;
// One frame tells a bend by itself this far off when it is keyed down
// throughout (this share of the strongest frame of the last seconds) and
// stands this far over its median, twice a quick bend's: after a turn in a
// gap between characters, the first frame of the next shows the tone far
// off already, and a second comes too late for the first element. A weak
// signal's frames rarely stand so far out, and its line is left alone.
constexpr double kAtOnceBendHz = 10;
constexpr float kAtOnceBendRatio = 2 * kQuickBendRatio;
constexpr double kLargestTurnHzPerSecond = 2 * 50;  // +-50 Hz/s reversed
constexpr float kFullShare = 0.5f;
constexpr double kFullPowerSeconds = 2;
// With no reading for this long, a frame as strong is looked for further
// out: up to this far for each second without a reading (a drift of 50 Hz/s
// turned at the last reading) and this far at most. Only a tone new there is
// taken, whose long average is at most kNewShare of the frame: the beacon
// coming back after its pause has none yet, where another station keying
// on through the pause has one near its frames' own.
constexpr double kWideAfterSeconds = 0.5;
constexpr double kWideHzPerSecond = 100;
constexpr double kWidestHz = 400;
constexpr float kNewShare = 0.1f;
// A reading further than this many bins from the expected tone is noise.
constexpr double kLargestStepBins = 1.5;
// Readings far from the line this many times running restart it.
constexpr int kMissedReadings = 8;
constexpr double kMaxDrift = 80;
// The drift is fitted over readings spanning at least this long.
constexpr double kShortestFitSeconds = 0.5;
// A stronger tone elsewhere for this long takes over: stronger by this much
// in the long average. Not by much more: the beacon's long average is lowered
// by its pauses between frames, while a station keying on and on nearby is not,
// and the beacon must take the tone back from it.
constexpr double kJumpSeconds = 1.5;
constexpr float kJumpRatio = 1.5f;

// FFTW's planner is not thread-safe, and a decoder may run in a thread of
// its own next to another one.
std::mutex& PlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

ToneTracker::ToneTracker(double workRate)
    : workRate_(workRate), size_(workRate < 11000 ? 512 : 1024), hop_(size_ / 2), binHz_(workRate / size_),
      firstBin_(static_cast<int>(std::ceil(kLowestHz / binHz_))),
      lastBin_(static_cast<int>(std::floor(kHighestHz / binHz_))), untilFrame_(size_) {
    window_.resize(size_);
    for (int i = 0; i < size_; ++i)
        window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / size_));
    ring_.assign(size_, 0.0f);
    const std::size_t bins = lastBin_ - firstBin_ + 1;
    power_.assign(bins, 0.0f);
    shortAverage_.assign(bins, 0.0f);
    longAverage_.assign(bins, 0.0f);
    std::lock_guard<std::mutex> lock(PlannerMutex());
    input_ = fftwf_alloc_real(size_);
    fftwf_complex* output = fftwf_alloc_complex(size_ / 2 + 1);
    output_ = output;
    plan_ = fftwf_plan_dft_r2c_1d(size_, input_, output, FFTW_ESTIMATE);
}

ToneTracker::~ToneTracker() {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    fftwf_free(input_);
    fftwf_free(output_);
}

std::size_t ToneTracker::Push(const float* samples, std::size_t count) {
    const std::size_t take = std::min<std::size_t>(count, untilFrame_);
    for (std::size_t i = 0; i < take; ++i) {
        ring_[ringPosition_] = samples[i];
        ringPosition_ = ringPosition_ + 1 == ring_.size() ? 0 : ringPosition_ + 1;
    }
    samplesSeen_ += static_cast<long long>(take);
    untilFrame_ -= static_cast<int>(take);
    frameDone_ = untilFrame_ == 0;
    if (frameDone_) {
        untilFrame_ = hop_;
        frameMiddle_ = static_cast<double>(samplesSeen_) - size_ / 2.0 - 0.5;
        AnalyseFrame();
        Follow();
    }
    return take;
}

void ToneTracker::AnalyseFrame() {
    for (int i = 0; i < size_; ++i) input_[i] = ring_[(ringPosition_ + i) % size_] * window_[i];
    fftwf_execute(static_cast<fftwf_plan>(plan_));
    const auto* output = static_cast<const fftwf_complex*>(output_);
    // Scaled so that a full-scale sine reads about 0 dB.
    const float scale = 4.0f / (static_cast<float>(size_) * static_cast<float>(size_));
    ++frames_;
    // Until the averages have their full length, plain means of the frames
    // so far, so that the first frame's noise does not linger in them.
    const float plain = 1.0f / static_cast<float>(frames_);
    const float shortWeight = std::max(plain, static_cast<float>(hop_ / (kShortSeconds * workRate_)));
    const float longWeight = std::max(plain, static_cast<float>(hop_ / (kLongSeconds * workRate_)));
    for (std::size_t i = 0; i < power_.size(); ++i) {
        const auto& bin = output[firstBin_ + i];
        power_[i] = (bin[0] * bin[0] + bin[1] * bin[1]) * scale;
        shortAverage_[i] += shortWeight * (power_[i] - shortAverage_[i]);
        longAverage_[i] += longWeight * (power_[i] - longAverage_[i]);
    }
}

float ToneTracker::Floor(const std::vector<float>& spectrum, std::vector<float>& scratch) {
    // The median: the tone takes a few bins, the noise the rest.
    scratch = spectrum;
    auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), middle, scratch.end());
    return *middle;
}

int ToneTracker::HighestBin(const std::vector<float>& spectrum, int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(spectrum.size()) - 1);
    int best = from;
    for (int i = from; i <= to; ++i)
        if (spectrum[i] > spectrum[best]) best = i;
    return best;
}

double ToneTracker::PeakHz(const std::vector<float>& spectrum, int bin) const {
    // A parabola through the logarithms of the peak and its neighbours
    // places a Hann-windowed tone to a small part of a bin.
    double offset = 0;
    if (bin > 0 && bin + 1 < static_cast<int>(spectrum.size())) {
        const double left = std::log(spectrum[bin - 1] + 1e-30);
        const double middle = std::log(spectrum[bin] + 1e-30);
        const double right = std::log(spectrum[bin + 1] + 1e-30);
        const double curve = left - 2 * middle + right;
        if (curve < 0) offset = std::clamp(0.5 * (left - right) / curve, -0.5, 0.5);
    }
    return (firstBin_ + bin + offset) * binHz_;
}

void ToneTracker::Follow() {
    const double hopSeconds = hop_ / workRate_;
    // Wait for the long average to fill before the first find.
    if (frames_ < static_cast<long long>(kLongSeconds / hopSeconds)) return;
    const float longFloor = Floor(longAverage_, scratch_);
    const int strongest = HighestBin(longAverage_, 0, static_cast<int>(longAverage_.size()) - 1);
    const bool toneSomewhere = longAverage_[strongest] > kFindRatio * longFloor;
    if (!locked_) {
        if (toneSomewhere) {
            // The long average smears a drifting tone over its second; the
            // short one near its peak tells where the tone is now.
            locked_ = true;
            const int reach = std::max(3, static_cast<int>(std::ceil(50 / binHz_)));
            toneHz_ = PeakHz(shortAverage_, HighestBin(shortAverage_, strongest - reach, strongest + reach));
            driftHzPerSecond_ = 0;
            readingCount_ = nextReading_ = 0;
            lastReadSeconds_ = static_cast<double>(frames_) * hopSeconds;
        }
        return;
    }
    // Predict, then read the short average near the prediction.
    const double now = static_cast<double>(frames_) * hopSeconds;
    toneHz_ += driftHzPerSecond_ * hopSeconds;
    const int expected = static_cast<int>(std::lround(toneHz_ / binHz_)) - firstBin_;
    const int reach = std::max(2, static_cast<int>(std::ceil(40 / binHz_)));
    int frameNear = HighestBin(power_, expected - reach, expected + reach);
    const float frameFloor = Floor(power_, scratch_);
    bool fromFrame = power_[frameNear] > kFrameReadRatio * frameFloor;
    // After a while with no reading (the pause between frames, a deep fade)
    // the tone may have left the reach: a rate that turned in the pause has
    // carried it off the line at twice the rate since. A strong frame of a
    // new tone further out, within what such a turn allows, starts the line
    // again there.
    const double unread = now - lastReadSeconds_;
    if (!fromFrame && unread > kWideAfterSeconds) {
        const int wide = static_cast<int>(std::ceil(std::min(kWidestHz, kWideHzPerSecond * unread) / binHz_));
        const int far = HighestBin(power_, expected - wide, expected + wide);
        if (power_[far] > kQuickBendRatio * frameFloor && longAverage_[far] < kNewShare * power_[far]) {
            frameNear = far;
            fromFrame = true;
            readingCount_ = nextReading_ = 0;
            missedReadings_ = 0;
            priorDrift_ = driftHzPerSecond_;
        }
    }
    const std::vector<float>& source = fromFrame ? power_ : shortAverage_;
    const int near = fromFrame ? frameNear : HighestBin(shortAverage_, expected - reach, expected + reach);
    const float ratio = fromFrame ? kFrameReadRatio : keyDown_ ? kReadRatio : kReadRatioKeyUp;
    if (fromFrame || shortAverage_[near] > ratio * Floor(shortAverage_, scratch_)) {
        // A frame stands for its middle, half a frame back; the short
        // average for a moment its own time before that.
        const double shortWeight = hop_ / (kShortSeconds * workRate_);
        const double lagSeconds =
            (fromFrame ? 0 : (1 - shortWeight) / shortWeight * hopSeconds) + size_ / 2.0 / workRate_;
        const double reading = PeakHz(source, near);
        const double predicted = toneHz_ - driftHzPerSecond_ * lagSeconds;
        // Until the drift is fitted, the prediction may be off by more.
        const double largestStep = (fitted_ ? 1 : 2) * kLargestStepBins * binHz_;
        if (std::abs(reading - predicted) > largestStep && ++missedReadings_ > kMissedReadings) {
            // Clear readings far from the line for a while: the line has
            // lost the tone; start it again from the readings.
            readingCount_ = nextReading_ = 0;
            missedReadings_ = 0;
            priorDrift_ = 0;
        }
        // Only frames tell a bend: the short average's lag is known only
        // roughly while the tone drifts fast. A reading of it on the line
        // ends a run of frames: the frames of another tone close by, read in
        // turn with the beacon's, make no run. A frame near the strongest of
        // late is keyed down throughout: its peak is sharp, where one holding
        // only the edge of an element has a broad, flat one that may read a
        // bin off.
        const bool full =
            power_[frameNear] > kFullShare * fullPower_ && power_[frameNear] > kAtOnceBendRatio * frameFloor;
        if (fromFrame)
            fullPower_ = std::max(power_[frameNear],
                                  fullPower_ * static_cast<float>(std::exp(-hopSeconds / kFullPowerSeconds)));
        if (Bent({now - lagSeconds, reading}, fromFrame ? reading - predicted : 0,
                 power_[frameNear] > kQuickBendRatio * frameFloor, full)) {
            missedReadings_ = 0;
            lastReadSeconds_ = now;
            Fit(now);
        } else if (readingCount_ == 0 || std::abs(reading - predicted) <= largestStep) {
            missedReadings_ = 0;
            lastReadSeconds_ = now;
            readings_[nextReading_] = {now - lagSeconds, reading};
            nextReading_ = (nextReading_ + 1) % readings_.size();
            readingCount_ = std::min(readingCount_ + 1, readings_.size());
            Fit(now);
        }
    }
    toneHz_ = std::clamp(toneHz_, kLowestHz, kHighestHz);
    // A stronger tone elsewhere (kJumpRatio) for a while: the beacon is there,
    // unless this tone has carried its frames lately.
    const int here = std::clamp(expected, 0, static_cast<int>(longAverage_.size()) - 1);
    const bool elsewhere = !held_ && toneSomewhere && std::abs(strongest - here) > reach &&
                           longAverage_[strongest] > kJumpRatio * longAverage_[here];
    elsewhereFrames_ = elsewhere ? elsewhereFrames_ + 1 : 0;
    if (elsewhereFrames_ * hopSeconds > kJumpSeconds) {
        toneHz_ = PeakHz(longAverage_, strongest);
        driftHzPerSecond_ = 0;
        priorDrift_ = 0;
        elsewhereFrames_ = 0;
        readingCount_ = nextReading_ = 0;
        ++jumps_;
    }
}

bool ToneTracker::Bent(const Reading& reading, double residual, bool strong, bool full) {
    const int side = residual > kBendHz ? 1 : residual < -kBendHz ? -1 : 0;
    if (side == 0 || side != bendSide_ || !fitted_) bendCount_ = 0;
    bendSide_ = side;
    if (side == 0) {
        lastOnLine_ = reading.seconds;
        return false;
    }
    bend_[bendCount_] = reading;
    bendResiduals_[bendCount_] = residual;
    bendStrong_ = (bendCount_ == 0 || bendStrong_) && strong;
    ++bendCount_;
    // A turn since the line's last reading has carried the tone at most so
    // far off by then: a frame further off is another tone nearby, or a frame
    // read a bin off (one holding only the edge of an element can be).
    const auto turnable = [this](const Reading& r, double off) {
        return std::abs(off) < kBendHz + kLargestTurnHzPerSecond * (r.seconds - lastOnLine_);
    };
    // Fewer readings will do when each is further off than the one before,
    // as a changed rate moves them: a single frame read a bin off is not
    // followed by a further one.
    bool far = bendStrong_ && bendCount_ >= kQuickBendReadings &&
               std::abs(bendResiduals_[0]) > kQuickBendHz && turnable(bend_[0], bendResiduals_[0]);
    for (std::size_t i = 1; i < bendCount_; ++i)
        far = far && std::abs(bendResiduals_[i]) >= std::abs(bendResiduals_[i - 1]);
    const bool atOnce =
        full && bendCount_ == 1 && std::abs(residual) > kAtOnceBendHz && turnable(reading, residual);
    if (bendCount_ < kBendReadings && !far && !atOnce) return false;
    // The run's distance from the line grows at the change of rate: the
    // line starts again from the run's readings, carried on at the old rate
    // plus that change until they span enough for a rate of their own.
    // The line held up to its last reading on it: the run bends away from
    // there, which gives the change over a longer span than the run's own.
    double covariance = 0, variance = 0;
    for (std::size_t i = 0; i < bendCount_; ++i) {
        covariance += (bend_[i].seconds - lastOnLine_) * bendResiduals_[i];
        variance += (bend_[i].seconds - lastOnLine_) * (bend_[i].seconds - lastOnLine_);
    }
    const double change = variance > 0 ? covariance / variance : 0;
    priorDrift_ = std::clamp(driftHzPerSecond_ + change, -kMaxDrift, kMaxDrift);
    readingCount_ = nextReading_ = 0;
    for (std::size_t i = 0; i < bendCount_; ++i) {
        readings_[nextReading_++] = bend_[i];
        ++readingCount_;
    }
    bendCount_ = 0;
    bendSide_ = 0;
    return true;
}

void ToneTracker::Fit(double now) {
    // A straight line through the recent readings (least squares): a
    // Doppler drift is straight over seconds, and the line carries the tone
    // across the pauses at its rate where a filter would wander with noise.
    const double count = static_cast<double>(readingCount_);
    double meanTime = 0, meanHz = 0;
    double first = now, last = -1e300;
    for (std::size_t i = 0; i < readingCount_; ++i) {
        meanTime += readings_[i].seconds;
        meanHz += readings_[i].hz;
        first = std::min(first, readings_[i].seconds);
        last = std::max(last, readings_[i].seconds);
    }
    meanTime /= count;
    meanHz /= count;
    double slope = 0;
    fitted_ = last - first >= kShortestFitSeconds;
    if (!fitted_) {
        // Too short for a drift of its own: the latest reading, carried on at
        // the rate known (none after a restart, the changed one after a bend).
        const Reading& latest = readings_[(nextReading_ + readings_.size() - 1) % readings_.size()];
        driftHzPerSecond_ = priorDrift_;
        toneHz_ = latest.hz + priorDrift_ * (now - latest.seconds);
        return;
    }
    priorDrift_ = 0;
    {
        double covariance = 0, variance = 0;
        for (std::size_t i = 0; i < readingCount_; ++i) {
            const double dt = readings_[i].seconds - meanTime;
            covariance += dt * (readings_[i].hz - meanHz);
            variance += dt * dt;
        }
        slope = std::clamp(covariance / variance, -kMaxDrift, kMaxDrift);
    }
    driftHzPerSecond_ = slope;
    toneHz_ = meanHz + slope * (now - meanTime);
}

void ToneTracker::BandPowerDb(std::vector<float>& out) const {
    out.resize(power_.size());
    for (std::size_t i = 0; i < power_.size(); ++i) out[i] = 10.0f * std::log10(power_[i] + 1e-20f);
}
