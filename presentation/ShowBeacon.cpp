/*
 * Fills the window's value, frame and status boxes for slot n, then reads the controls back into
 * report rows and writes the info file through WriteReport; the error is shown in the window and
 * returned.
 */
#include "presentation/ShowBeacon.h"

#include "decoding/Module1.h"
#include "presentation/ChannelTable.h"
#include "presentation/InfoReport.h"
#include "presentation/StatusTexts.h"
#include "window/Form1.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A slot outside 1..kCapacity shows a default-constructed tBeacon instead of being read out of
// range.
const tBeacon& SlotOrEmpty(const Module1& store, std::int16_t n) {
    static const tBeacon kEmpty;
    return n >= 1 && n <= Module1::kCapacity ? store.Beacon(n) : kEmpty;
}

} // namespace

QString ShowBeacon(Form1& form, const Module1& store, std::int16_t n) {
    const tBeacon& beacon = SlotOrEmpty(store, n);

    for (int i = 0; i < Form1::kRows; ++i) {
        form.Text1[i]->setText(ChannelText(beacon, i, form.DecimalSeparator()));
    }
    form.Text6->setText(beacon.FrameText);
    const auto statusTexts = StatusTexts(beacon.StatusWord);
    for (int j = 0; j < Form1::kRows; ++j) form.Text3[j]->setText(statusTexts[j]);

    // Read back what the controls show: the report is of the display, not of
    // the record.
    std::array<ReportRow, kReportRows> rows;
    for (int i = 0; i < kReportRows; ++i) {
        rows[i] = {form.Label1[i]->text(), form.Text1[i]->text(), form.Label2[i]->text(),
                   form.Label3[i]->text(), form.Text3[i]->text()};
    }
    // The info file is written on every call; the error is empty on success.
    const QString error = WriteReport(store.InfoPath, ComposeReport(form.Text6->text(), rows));
    form.ShowReportResult(store.InfoPath, error);
    return error;
}
