#pragma once

#include "platform/MSChart.h"

#include <QChar>
#include <QMainWindow>
#include <array>

class Module1;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The main window. Its controls are the program's display surface: the frame
// display writes the value, frame text and status boxes and the report reads
// them back, so they are public and keep their designer names. Controls that
// repeat per channel or status item are arrays indexed 0..10.
class Form1 : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kRows = 11;

    // `store` is the program's shared state and outlives the window.
    // `decimalSeparator` is the one the value boxes use, normally the user's.
    explicit Form1(Module1& store, QChar decimalSeparator = DefaultDecimalSeparator(),
                   QWidget* parent = nullptr);

    Module1& Store() { return store_; }
    QChar DecimalSeparator() const { return decimalSeparator_; }

    // After each write of the info file: an error shows a note naming the file
    // and the reason over the top of the chart; a good write removes it.
    void ShowReportResult(const QString& infoPath, const QString& error);

    // Menus
    QMenu* MnuFile = nullptr;
    QAction* MenuFileOpen = nullptr;
    QAction* MenuFileExit = nullptr;
    QAction* MnuInfo = nullptr;  // a title on the menu bar that acts when clicked

    // Directly on the window
    QWidget* Line1 = nullptr;
    QPlainTextEdit* Text4 = nullptr;  // paste box
    QLineEdit* Text6 = nullptr;       // frame text
    QPushButton* Command1 = nullptr;  // "Clear"
    QGroupBox* Frame2 = nullptr;      // "Telemetry"
    QGroupBox* Frame3 = nullptr;      // "Satellite Status"
    QGroupBox* Frame1 = nullptr;      // the chart's frame
    MSChart* MSChart1 = nullptr;      // channel chart
    QLineEdit* Text7 = nullptr;       // log file name
    QLineEdit* Text2 = nullptr;       // position text
    QScrollBar* HScroll1 = nullptr;   // frame navigator

    // Channel rows in Frame2
    std::array<QRadioButton*, kRows> Option1{};
    std::array<QLabel*, kRows> Label1{};
    std::array<QLineEdit*, kRows> Text1{};
    std::array<QLabel*, kRows> Label2{};

    // Status rows and picture in Frame3
    QLabel* Image1 = nullptr;
    std::array<QLabel*, kRows> Label3{};
    std::array<QLineEdit*, kRows> Text3{};

    // The note about an info file that could not be written; hidden otherwise.
    QLabel* ReportNote = nullptr;

private:
    static QChar DefaultDecimalSeparator();

    void BuildMenus();
    void BuildTopControls(QWidget* client);
    void BuildTelemetryRows();
    void BuildStatusRows();
    void BuildChartFrame(QWidget* client);
    void BuildBottomLine(QWidget* client);
    void BuildReportNote(QWidget* client);

    Module1& store_;
    QChar decimalSeparator_;
};
