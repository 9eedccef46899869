#include "window/ShowBeacon.h"

#include "decoding/Module1.h"
#include "presentation/FrameReport.h"
#include "presentation/FrameView.h"
#include "presentation/InfoFile.h"
#include "window/Form1.h"

#include <QLineEdit>

namespace {

const tBeacon& SlotOrEmpty(const Module1& store, std::int16_t n) {
    static const tBeacon kEmpty;
    return n >= 1 && n <= Module1::kCapacity ? store.Beacon(n) : kEmpty;
}

}  // namespace

QString ShowBeacon(Form1& form, const Module1& store, std::int16_t n) {
    const FrameView view = MakeFrameView(SlotOrEmpty(store, n), form.DecimalSeparator());

    for (int i = 0; i < Form1::kRows; ++i) form.Text1[i]->setText(view.values[static_cast<std::size_t>(i)]);
    form.Text6->setText(view.frameText);
    for (int j = 0; j < Form1::kRows; ++j)
        form.Text3[j]->setText(view.statusTexts[static_cast<std::size_t>(j)]);

    // The report is made from the same view the boxes now show, and the
    // labels show the channel and status tables' names, so it carries
    // exactly the texts on display.
    const QString error = InfoFile::WriteReport(store.InfoPath, FrameReport(view));
    form.ShowReportResult(store.InfoPath, error);
    return error;
}
