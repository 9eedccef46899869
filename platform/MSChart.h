#pragma once

#include <QChartView>
#include <QList>
#include <QString>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

// The channel chart: a data grid of rows and columns (both from 1) written
// through the current row and column, drawn with Qt Charts as one line series
// over the rows (column 1), row labels along the horizontal axis.
//
// Writers set a whole grid cell by cell on every refresh (up to 200 rows, on
// every keystroke of the paste box), so the setters only change the grid and
// the series and axes are rebuilt once, from a queued call after the writer
// has finished (or at once by Flush()).
class MSChart : public QChartView {
    Q_OBJECT
public:
    // Data texts are read with the given decimal separator, the one the
    // window writes them in.
    explicit MSChart(QChar decimalSeparator, QWidget* parent = nullptr);

    // Rows beyond the new count are dropped; new rows are empty (value 0,
    // no label). Negative counts read as 0.
    void SetRowCount(int rows);
    void SetRow(int row);        // current row, from 1
    void SetColumn(int column);  // current column, from 1; column 1 is plotted
    // Value of the cell at the current row and column, as a number text in the
    // decimal separator above (a text that is no number stores 0) or directly.
    // Writes outside the grid's rows are ignored.
    void SetData(const QString& numberText);
    void SetData(double value);
    void SetRowLabel(const QString& label);  // label of the current row

    int RowCount() const;
    double Data(int row, int column) const;  // 0 for cells never written
    QString RowLabel(int row) const;

    // Brings the drawing up to date with the grid now instead of waiting for
    // the queued update.
    void Flush();

    // The tip the chart shows with the pointer at a place of its view (viewport
    // coordinates): "Frame N: value" of the point nearest to it when one lies
    // within a few pixels, the widget's fixed tool tip over no point.
    QString ToolTipTextAt(const QPoint& viewportPos) const;

    // What is drawn, for inspection.
    QLineSeries* Series() const { return series_; }
    QCategoryAxis* RowAxis() const { return rowAxis_; }
    QValueAxis* ValueAxis() const { return valueAxis_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Row {
        QString label;
        QList<double> cells;  // cells[0] is column 1; grows as columns are written
    };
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

    QList<Row> rows_;
    int row_ = 1;
    int column_ = 1;
    QChar separator_;
    bool updatePending_ = false;

    QLineSeries* series_ = nullptr;
    QCategoryAxis* rowAxis_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
};
