#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

// Lists the near misses of the last load: the places where something looked
// like a frame but was not one ("line 14: 23 characters after ZORV"), so an
// operator sees why a pass gave fewer frames than expected. Modeless, so the
// log can be looked at beside it; the text can be selected and copied.
class NearMissDialog : public QDialog {
    Q_OBJECT

public:
    explicit NearMissDialog(QWidget* parent = nullptr);

    // `told` holds the first near misses in log order, `total` counts all of
    // them (a load keeps a bounded list however many there are).
    void SetNearMisses(const QString& logName, const QStringList& told, qint64 total);

    QLabel* Summary = nullptr;
    QPlainTextEdit* List = nullptr;
};
