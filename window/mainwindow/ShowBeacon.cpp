#include "window/mainwindow/ShowBeacon.h"

#include "frame/DoubtfulFields.h"
#include "frame/Module1.h"
#include "output/FrameReport.h"
#include "output/FrameView.h"
#include "output/InfoFile.h"
#include "window/mainwindow/FrameDisplay.h"

namespace {

const tBeacon& SlotOrEmpty(const Module1& store, std::int16_t n) {
    static const tBeacon kEmpty;
    return n >= 1 && n <= Module1::kCapacity ? store.Beacon(n) : kEmpty;
}

}  // namespace

QString ShowBeacon(FrameDisplay& display, const Module1& store, std::int16_t n) {
    const FrameView view = MakeFrameView(SlotOrEmpty(store, n), display.DecimalSeparator());
    display.ShowFrameView(view);
    // The report has no place for doubt: it stays as the view makes it.
    display.ShowDoubtfulFields(n >= 1 && n <= Module1::kCapacity ? DoubtfulFields::Mask(store.Confidence(n))
                                                                 : 0u);

    // The report is made from the same view the display now shows, and the
    // labels show the channel and status tables' names, so it carries
    // exactly the texts on display.
    const QString error = InfoFile::WriteReport(store.InfoPath, FrameReport(view));
    display.ShowReportResult(store.InfoPath, error);
    return error;
}
