#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Finds the beacon's tone between 300 and 3,000 Hz and follows its drift.
//
// The work-rate audio is cut into half-overlapping Hann-windowed frames (about
// 64 ms, so the bins are 8 to 16 Hz wide) and transformed with FFTW. Two
// running averages of the power spectrum are kept: a long one (about 1 s)
// that lifts a keyed tone out of the noise for the first find and for a jump
// to a stronger signal, and a short one (about 0.15 s) that is read near the
// expected frequency to follow the drift; a strong tone is read from the
// frame itself, which lags less. The tone and its rate of change are a
// straight line fitted through the last readings, so that across a pause the
// tone is carried on at its rate (a Doppler drift is smooth). Frame readings
// running on one side of the line tell that the rate has changed (a drift
// whose rate reverses): the line then starts again from them, at the rate
// their distance from the old line gives.
class ToneTracker {
public:
    // The band looked at: 300 to 3,000 Hz and a little room on either side, so
    // that a tone at an edge is still placed between two bins.
    static constexpr double kLowestHz = 250;
    static constexpr double kHighestHz = 3050;
    // The lowest work rate: the FFT must reach the top of the band.
    static constexpr double kLowestWorkRate = 2 * kHighestHz;

    // `workRate` is kLowestWorkRate or more (CwDecoder makes sure of that).
    explicit ToneTracker(double workRate);
    ~ToneTracker();
    ToneTracker(const ToneTracker&) = delete;
    ToneTracker& operator=(const ToneTracker&) = delete;

    // Takes samples up to the end of the next frame at most; returns how many
    // it took. FrameDone tells whether they ended a frame.
    std::size_t Push(const float* samples, std::size_t count);
    bool FrameDone() const { return frameDone_; }
    // Samples still due before the next frame ends.
    std::size_t UntilFrame() const { return static_cast<std::size_t>(untilFrame_); }
    // Whether the key reads as down now: the tone is read near where it is
    // expected only then (or when it stands out far), so that noise in the
    // pauses does not pull it away.
    void SetKeyDown(bool keyDown) { keyDown_ = keyDown; }
    // Whether the tone followed has carried the beacon's frames lately: a
    // stronger tone elsewhere does not take over then, as a station keying
    // on and on nearby would in the pauses between frames.
    void SetHeld(bool held) { held_ = held; }

    // The tone now (0 while none is found) and its drift.
    double ToneHz() const { return locked_ ? toneHz_ : 0; }
    double DriftHzPerSecond() const { return locked_ ? driftHzPerSecond_ : 0; }
    // How many times a stronger tone elsewhere has taken over.
    int Jumps() const { return jumps_; }

    // The last frame, for the waterfall: the work-rate sample at its middle,
    // and its power in dB over the band, bins FirstHz() + i * BinHz().
    double FrameMiddle() const { return frameMiddle_; }
    double FirstHz() const { return firstBin_ * binHz_; }
    double BinHz() const { return binHz_; }
    void BandPowerDb(std::vector<float>& out) const;

private:
    void AnalyseFrame();
    void Follow();
    struct Reading {
        double seconds = 0;
        double hz = 0;
    };
    void Fit(double now);
    // Whether the reading, `residual` off the line, ends a run that bends
    // the line (the line then starts again from the run).
    // `strong`: the frame stands far enough over the noise for a quick bend;
    // `full`: it stands further out still (so it is strong too) and is keyed
    // down throughout, for a bend at once.
    bool Bent(const Reading& reading, double residual, bool strong, bool full);
    double PeakHz(const std::vector<float>& spectrum, int bin) const;
    int HighestBin(const std::vector<float>& spectrum, int from, int to) const;
    static float Floor(const std::vector<float>& spectrum, std::vector<float>& scratch);

    double workRate_;
    int size_;
    int hop_;
    double binHz_;
    int firstBin_;
    int lastBin_;
    std::vector<float> window_;
    std::vector<float> ring_;  // the last size_ samples
    std::size_t ringPosition_ = 0;
    long long samplesSeen_ = 0;
    int untilFrame_;
    bool frameDone_ = false;
    double frameMiddle_ = 0;
    long long frames_ = 0;

    float* input_;  // FFTW buffers
    void* output_;
    void* plan_;

    std::vector<float> power_;  // the last frame, band bins only
    std::vector<float> shortAverage_;
    std::vector<float> longAverage_;
    std::vector<float> scratch_;

    bool locked_ = false;
    double toneHz_ = 0;
    double driftHzPerSecond_ = 0;
    int elsewhereFrames_ = 0;
    std::array<Reading, 64> readings_{};  // the last readings of the tone
    std::size_t nextReading_ = 0;
    std::size_t readingCount_ = 0;
    bool fitted_ = false;            // the readings span long enough for a drift
    double priorDrift_ = 0;          // the drift carried on until they do
    std::array<Reading, 8> bend_{};  // readings running on one side of the line
    std::array<double, 8> bendResiduals_{};
    std::size_t bendCount_ = 0;
    int bendSide_ = 0;
    bool bendStrong_ = false;     // every reading of the run is strong
    float fullPower_ = 0;         // the strongest frame of the last seconds, fading
    double lastReadSeconds_ = 0;  // the time of the last reading taken
    double lastOnLine_ = 0;       // the time of the last frame reading on the line
    int missedReadings_ = 0;      // readings far from the line, running
    bool keyDown_ = false;        // frames a stronger tone has shown elsewhere
    bool held_ = false;           // see SetHeld
    int jumps_ = 0;
};
