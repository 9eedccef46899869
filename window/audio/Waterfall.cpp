#include "window/audio/Waterfall.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Power above a row's noise floor, in dB, that reaches the top colour.
constexpr float kRangeDb = 40;

// Dark blue through blue, cyan and yellow to white: the noise stays dark and
// the tone stands out whatever the receiver's level.
QRgb Colour(float t) {
    static const QColor kStops[] = {QColor(0, 0, 24), QColor(0, 40, 160), QColor(0, 190, 220),
                                    QColor(250, 230, 40), QColor(255, 255, 255)};
    constexpr int kLast = int(std::size(kStops)) - 1;
    const float at = std::clamp(t, 0.0f, 1.0f) * kLast;
    const int i = std::min(int(at), kLast - 1);
    const float f = at - i;
    const QColor& a = kStops[i];
    const QColor& b = kStops[i + 1];
    return qRgb(int(a.red() + (b.red() - a.red()) * f), int(a.green() + (b.green() - a.green()) * f),
                int(a.blue() + (b.blue() - a.blue()) * f));
}

// The row's noise floor: the median of its bins, which the tone and its
// sidebands hardly move.
float NoiseFloor(const std::vector<float>& power) {
    if (power.empty()) return 0;
    std::vector<float> sorted = power;
    auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

}  // namespace

Waterfall::Waterfall(QWidget* parent) : QWidget(parent), picture_(kColumns, kRows, QImage::Format_RGB32) {
    setMinimumSize(kKeyStrip + 200, 120 + kScaleHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Clear();
}

void Waterfall::Clear() {
    rows_.clear();
    lowHz_ = kWideLowHz;
    highHz_ = kWideHighHz;
    picture_.fill(Colour(0));
    update();
}

int Waterfall::Column(double hz) const {
    return int(std::floor((hz - lowHz_) / (highHz_ - lowHz_) * kColumns));
}

bool Waterfall::FollowTone(double toneHz) {
    double low = kWideLowHz;
    double high = kWideHighHz;
    if (toneHz > 0) {
        const bool narrow = highHz_ - lowHz_ <= kNarrowHz;
        const double margin = kNarrowHz * 0.2;
        // Still inside the middle of a narrow band: it stays where it is.
        if (narrow && toneHz >= lowHz_ + margin && toneHz <= highHz_ - margin) return false;
        low = std::clamp(std::round((toneHz - kNarrowHz / 2) / 50) * 50, kWideLowHz, kWideHighHz - kNarrowHz);
        high = low + kNarrowHz;
    }
    if (low == lowHz_ && high == highHz_) return false;
    lowHz_ = low;
    highHz_ = high;
    return true;
}

void Waterfall::AddRow(const CwDecoder::SpectrumRow& row) { AddRows({&row, 1}); }

void Waterfall::AddRows(std::span<const CwDecoder::SpectrumRow> rows) {
    bool moved = false;
    for (const CwDecoder::SpectrumRow& row : rows) {
        rows_.push_front(row);
        if (rows_.size() > std::size_t(kRows)) rows_.pop_back();
        moved = FollowTone(row.toneHz) || moved;
    }
    // A few rows go in one by one, older ones moving down; more of them (a
    // file decoded faster than it plays) or a moved band, in one drawing.
    if (moved || rows.size() > 16) {
        Redraw();
    } else {
        const qsizetype line = picture_.bytesPerLine();
        const auto count = qsizetype(rows.size());
        uchar* bits = picture_.bits();
        std::memmove(bits + line * count, bits, std::size_t(line * (kRows - count)));
        for (qsizetype y = 0; y < count; ++y) DrawRow(int(y), rows_[std::size_t(y)]);
    }
    update();
}

void Waterfall::Redraw() {
    picture_.fill(Colour(0));
    for (std::size_t y = 0; y < rows_.size(); ++y) DrawRow(int(y), rows_[y]);
}

void Waterfall::DrawRow(int y, const CwDecoder::SpectrumRow& row) {
    auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
    const float floor = NoiseFloor(row.power);
    const int bins = int(row.power.size());
    if (bins == 0 || row.binHz <= 0) {
        std::fill(line, line + kColumns, Colour(0));
        return;
    }
    for (int x = 0; x < kColumns; ++x) {
        // The strongest bin centred within the column, so that a narrow tone
        // shows in a wide band too; where bins are wider than columns, the
        // bin nearest the column's centre.
        const double from = (lowHz_ + (highHz_ - lowHz_) * x / kColumns - row.firstHz) / row.binHz;
        const double to = (lowHz_ + (highHz_ - lowHz_) * (x + 1) / kColumns - row.firstHz) / row.binHz;
        int first = int(std::ceil(from));
        int last = int(std::floor(to));
        if (first > last) first = last = int(std::lround((from + to) / 2));
        first = std::max(first, 0);
        last = std::min(last, bins - 1);
        float power = -1e30f;
        for (int bin = first; bin <= last; ++bin) power = std::max(power, row.power[std::size_t(bin)]);
        line[x] = first <= last ? Colour((power - floor) / kRangeDb) : Colour(0);
    }
}

QRectF Waterfall::PictureRect() const {
    return QRectF(kKeyStrip, 0, width() - kKeyStrip, height() - kScaleHeight);
}

void Waterfall::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = PictureRect();
    painter.fillRect(rect(), palette().window());
    painter.fillRect(QRectF(0, 0, kKeyStrip, area.height()), Colour(0));
    painter.drawImage(area, picture_);
    const double rowHeight = area.height() / kRows;
    const auto x = [&](double hz) { return area.left() + (hz - lowHz_) / (highHz_ - lowHz_) * area.width(); };

    // Key-down marks and the tone's track, row by row from the top.
    QPainterPath track;
    bool drawing = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const CwDecoder::SpectrumRow& row = rows_[i];
        const double top = area.top() + rowHeight * double(i);
        if (row.keyDown) painter.fillRect(QRectF(1, top, kKeyStrip - 2, rowHeight), QColor(255, 80, 60));
        const double centre = top + rowHeight / 2;
        if (row.toneHz > 0 && row.toneHz >= lowHz_ && row.toneHz <= highHz_) {
            if (drawing) track.lineTo(x(row.toneHz), centre);
            else track.moveTo(x(row.toneHz), centre);
            drawing = true;
        } else {
            drawing = false;
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 60, 200, 200), 1.5));
    painter.drawPath(track);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The frequency scale under the picture: 100 Hz steps in a narrow band,
    // 500 Hz in the wide one.
    const double step = highHz_ - lowHz_ <= kNarrowHz ? 100 : 500;
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    for (double hz = std::ceil(lowHz_ / step) * step; hz <= highHz_; hz += step) {
        const double at = x(hz);
        painter.drawLine(QPointF(at, area.bottom()), QPointF(at, area.bottom() + 4));
        const QString label = QString::number(hz, 'f', 0) + QStringLiteral(" Hz");
        const double w = metrics.horizontalAdvance(label);
        const double left = std::clamp(at - w / 2, area.left(), double(width()) - w);
        painter.drawText(QPointF(left, height() - 2), label);
    }
}
