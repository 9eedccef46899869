#include "window/chart/FrameAxis.h"

#include "frame/Module1.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

namespace {

// Round steps for the ticks: whole frames, or seconds of clock time.
constexpr std::array<double, 8> kFrameSteps{1, 2, 5, 10, 20, 50, 100, 200};
constexpr std::array<double, 16> kSecondSteps{1,   2,   5,   10,   15,   30,   60,    120,
                                              300, 600, 900, 1800, 3600, 7200, 21600, 86400};
// A timeline's steps go on in days, to a year.
constexpr double kDay = 86400;
constexpr std::array<double, 24> kTimelineSteps{
    1,    2,    5,     10,    15,    30,   60,       120,      300,       600,       900,       1800,
    3600, 7200, 10800, 21600, 43200, kDay, 2 * kDay, 7 * kDay, 14 * kDay, 28 * kDay, 91 * kDay, 365 * kDay};
// However regular the frames, an interval this long (in seconds) or shorter
// is no gap.
constexpr double kShortestGap = 1800;

double Median(QList<double> values) {
    if (values.isEmpty()) return 0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

}  // namespace

FrameAxis::FrameAxis(const Module1& store) {
    const int count = std::max<int>(store.BeaconCount, 0);
    bool timed = store.HasOrigins && count > 0;
    for (int slot = 1; slot <= count; ++slot) {
        const FrameOrigin& origin = store.Origin(slot);
        numbers_.append(store.HasOrigins ? origin.number : 0);
        times_.append(store.HasOrigins ? origin.time : QDateTime());
        if (!origin.time.isValid() || (slot > 1 && origin.time < times_[slot - 2])) timed = false;
    }
    isTime_ = timed;
    if (isTime_) start_ = times_.front();
    for (int slot = 1; slot <= count; ++slot)
        xs_.append(isTime_ ? start_.msecsTo(times_[slot - 1]) / 1000.0 : slot);
    if (count == 0) return;
    // Half the typical spacing either side; a single frame, or frames all at
    // one second, get one second (or one frame) of room.
    const double span = xs_.back() - xs_.front();
    const double step = count > 1 && span > 0 ? span / (count - 1) : 1.0;
    low_ = xs_.front() - step / 2;
    high_ = xs_.back() + step / 2;
    minSpan_ = 2 * step;
    halfStep_ = step / 2;
}

FrameAxis FrameAxis::Timeline(const QList<QDateTime>& times) {
    FrameAxis axis;
    axis.isTime_ = true;
    axis.timeline_ = true;
    if (times.isEmpty()) return axis;
    axis.start_ = times.front();
    QList<double> intervals;
    for (const QDateTime& time : times) {
        const double x = axis.start_.msecsTo(time) / 1000.0;
        if (!axis.xs_.isEmpty()) intervals.append(x - axis.xs_.back());
        axis.xs_.append(x);
        axis.numbers_.append(0);
        axis.times_.append(time);
    }
    const double limit = GapLimit(intervals);
    axis.gapBefore_.append(false);
    for (const double interval : intervals) axis.gapBefore_.append(interval > limit);
    // The usual interval, not the mean, which the gaps would swell; frames
    // all in one second get a minute.
    const double median = Median(intervals);
    const double step = median > 0 ? median : 60;
    axis.low_ = axis.xs_.front() - step / 2;
    axis.high_ = axis.xs_.back() + step / 2;
    axis.minSpan_ = 2 * step;
    axis.halfStep_ = step / 2;
    return axis;
}

double FrameAxis::GapLimit(QList<double> intervals) {
    return std::max(3 * Median(std::move(intervals)), kShortestGap);
}

bool FrameAxis::GapBefore(int slot) const { return gapBefore_.value(slot - 1, false); }

double FrameAxis::X(int slot) const { return slot >= 1 && slot <= Count() ? xs_[slot - 1] : 0; }

int FrameAxis::NearestSlot(double x) const {
    if (xs_.isEmpty()) return 0;
    const auto after = std::lower_bound(xs_.cbegin(), xs_.cend(), x);
    if (after == xs_.cbegin()) return 1;
    if (after == xs_.cend()) return Count();
    const int slot = static_cast<int>(after - xs_.cbegin()) + 1;  // the first at or after x
    return x - xs_[slot - 2] <= xs_[slot - 1] - x ? slot - 1 : slot;
}

QString FrameAxis::FrameText(int slot) const {
    if (slot < 1 || slot > Count()) return {};
    const qint64 number = numbers_[slot - 1];
    return QString::number(number > 0 ? number : slot);
}

QString FrameAxis::TimeText(int slot) const {
    if (slot < 1 || slot > Count() || !times_[slot - 1].isValid()) return {};
    const QString form = timeline_ ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("HH:mm:ss");
    return times_[slot - 1].toUTC().toString(form) + QStringLiteral(" UTC");
}

QString FrameAxis::Caption(int slot) const {
    if (slot < 1 || slot > Count()) return {};
    const QString time = TimeText(slot);
    const QString frame = QStringLiteral("Frame ") + FrameText(slot);
    return time.isEmpty() ? frame : frame + QStringLiteral(", ") + time;
}

QList<FrameAxis::Tick> FrameAxis::Ticks(double low, double high, int maxTicks) const {
    QList<Tick> ticks;
    if (xs_.isEmpty() || !(high > low) || maxTicks < 1) return ticks;
    const std::span<const double> steps = timeline_ ? std::span<const double>(kTimelineSteps)
                                          : isTime_ ? std::span<const double>(kSecondSteps)
                                                    : kFrameSteps;
    double step = steps.back();
    for (const double s : steps)
        if ((high - low) / s < maxTicks) {
            step = s;
            break;
        }
    if (timeline_) return TimelineTicks(low, high, step);
    if (isTime_) {
        // Ticks on round clock times, so the labels read 12:00:30 and not
        // 12:00:27 however the pass started.
        const double offset =
            static_cast<double>(start_.toSecsSinceEpoch() % 86400) + start_.time().msec() / 1000.0;
        for (double clock = std::ceil((low + offset) / step) * step; clock - offset <= high; clock += step) {
            const QTime time = QTime(0, 0).addSecs(static_cast<int>(std::fmod(clock, 86400.0)));
            ticks.append({clock - offset, time.toString(QStringLiteral("HH:mm:ss"))});
        }
        return ticks;
    }
    // Every step-th slot, and slot 1 where it is shown and not crowding the
    // first of those.
    const int every = static_cast<int>(step);
    const int first = std::max(1, static_cast<int>(std::ceil(low)));
    const int last = std::min(Count(), static_cast<int>(std::floor(high)));
    for (int slot = first; slot <= last; ++slot)
        if (slot % every == 0 || (slot == 1 && every - 1 >= (every + 1) / 2))
            ticks.append({static_cast<double>(slot), FrameText(slot)});
    return ticks;
}

QList<FrameAxis::Tick> FrameAxis::TimelineTicks(double low, double high, double step) const {
    // On round UTC times counted from 1970, so that day steps fall on
    // midnights; the date shows once the ticks are a minute or more apart.
    const QString form = step >= kDay ? QStringLiteral("yyyy-MM-dd")
                         : step >= 60 ? QStringLiteral("MM-dd HH:mm")
                                      : QStringLiteral("HH:mm:ss");
    const double start = start_.toMSecsSinceEpoch() / 1000.0;
    QList<Tick> ticks;
    for (double clock = std::ceil((low + start) / step) * step; clock - start <= high; clock += step) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(clock), QTimeZone::utc());
        ticks.append({clock - start, time.toString(form)});
    }
    return ticks;
}

QString FrameAxis::WidestLabel() const {
    if (timeline_) return QStringLiteral("00-00 00:00");
    return isTime_ ? QStringLiteral("00:00:00") : FrameText(Count()) + QStringLiteral("0");
}
