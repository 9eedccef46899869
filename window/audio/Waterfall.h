#pragma once

#include "audio/CwDecoder.h"

#include <QImage>
#include <QWidget>
#include <deque>
#include <span>

// The audio around the keyed tone as a waterfall: one CwDecoder::SpectrumRow
// per line of pixels, the newest at the top, older ones moving down. Across
// it runs a band of kNarrowHz around the tone the decoder follows, or the
// whole search band when it follows none; the band moves only when the tone
// leaves its middle, so a drifting tone drifts across a still picture.
// Over the picture lie the tone's track (a thin line) and, in a strip on the
// left, a mark for each row the key reads as down.
class Waterfall : public QWidget {
    Q_OBJECT

public:
    static constexpr double kWideLowHz = 300;
    static constexpr double kWideHighHz = 3000;
    static constexpr double kNarrowHz = 500;
    static constexpr int kColumns = 500;  // of the picture, across the band
    static constexpr int kRows = 300;     // rows kept and shown
    static constexpr int kKeyStrip = 8;   // pixels on the left for the key marks
    static constexpr int kScaleHeight = 16;

    explicit Waterfall(QWidget* parent = nullptr);

    void AddRow(const CwDecoder::SpectrumRow& row);
    // Rows in the order they came, the newest last.
    void AddRows(std::span<const CwDecoder::SpectrumRow> rows);
    void Clear();

    double LowHz() const { return lowHz_; }
    double HighHz() const { return highHz_; }
    // The picture of the band, the newest row at the top.
    const QImage& Picture() const { return picture_; }
    // The picture's column of `hz`.
    int Column(double hz) const;

    QSize sizeHint() const override { return {kKeyStrip + kColumns, kRows + kScaleHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Chooses the band for `toneHz`; true when it moved.
    bool FollowTone(double toneHz);
    void DrawRow(int y, const CwDecoder::SpectrumRow& row);
    void Redraw();
    QRectF PictureRect() const;

    std::deque<CwDecoder::SpectrumRow> rows_;  // newest first
    QImage picture_;
    double lowHz_ = kWideLowHz;
    double highHz_ = kWideHighHz;
};
