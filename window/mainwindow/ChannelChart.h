#pragma once

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

// The window's channel chart: one series of values over rows 1..n, each row
// labelled on the horizontal axis, drawn with Qt Charts as a line. Labels are
// thinned to round steps so they never overlap; the pointer near a point reads
// "Frame N: value".
class ChannelChart : public QChartView {
    Q_OBJECT
public:
    // The readout shows values with the given decimal separator, the window's.
    explicit ChannelChart(QChar decimalSeparator, QWidget* parent = nullptr);

    // Replaces what the chart shows: row i (from 1) holds values[i - 1] with
    // labels[i - 1]; missing labels are empty. No values: no rows.
    void SetSeries(const QList<double>& values, const QStringList& labels);

    int RowCount() const;
    double Value(int row) const;  // 0 outside 1..RowCount()
    QString RowLabel(int row) const;

    // Brings the label spacing up to date now after a resize or a font
    // change, instead of waiting for the queued update.
    void Flush();

    // The tip the chart shows with the pointer at a place of its view (viewport
    // coordinates): "Frame N: value" of the point nearest to it when one lies
    // within a few pixels, the widget's fixed tool tip over no point.
    QString ToolTipTextAt(const QPoint& viewportPos) const;

    // What is drawn, for inspection.
    QLineSeries* Series() const { return series_; }
    QCategoryAxis* RowAxis() const { return rowAxis_; }
    QValueAxis* ValueAxis() const { return valueAxis_; }

signals:
    // A double click anywhere on the chart: the window opens its chart window.
    void DoubleClicked();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct NearPoint {
        int row = 0;     // 0: no point near
        QPointF onView;  // where the point is drawn, in viewport coordinates
    };

    void ScheduleUpdate();
    void ApplyFont();
    void UpdateSeries();
    void UpdateValueAxis();
    void UpdateRowAxis();
    int LabelStep(int rows) const;
    NearPoint PointNear(const QPoint& viewportPos) const;
    QString Readout(int row) const;
    void ShowToolTip(const QPoint& viewportPos, const QPoint& globalPos);

    QList<double> values_;
    QStringList labels_;  // as many as values_
    QChar separator_;
    bool updatePending_ = false;
    int rowAxisWidth_ = -1;  // the width the row labels were spaced for

    QLineSeries* series_ = nullptr;
    QCategoryAxis* rowAxis_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
};
