#include "output/XlsxWriter.h"

#include "frame/ChannelTable.h"
#include "frame/DoubtfulFields.h"
#include "frame/FrameFormat.h"
#include "frame/FrameOrigin.h"
#include "frame/FrameRecord.h"
#include "frame/StatusTexts.h"
#include "output/CsvWriter.h"
#include "platform/SharedLibrary.h"

#include <QFile>
#include <clocale>
#include <locale.h>
#include <utility>
#include <xlsxwriter.h>

namespace {

// A cell's text as the library takes it.
QByteArray Utf8(QStringView text) { return text.toUtf8(); }

// libxlsxwriter, opened with the first workbook: it brings a zip and a crypto
// library that a run without a spreadsheet would load for nothing. The
// header's declarations give the functions' types.
struct Xlsx {
    SharedLibrary library{"libxlsxwriter.so." LXW_SOVERSION};
    SHARED_LIBRARY_FUNCTION(library, workbook_new_opt);
    SHARED_LIBRARY_FUNCTION(library, workbook_add_worksheet);
    SHARED_LIBRARY_FUNCTION(library, workbook_add_format);
    SHARED_LIBRARY_FUNCTION(library, format_set_num_format);
    SHARED_LIBRARY_FUNCTION(library, lxw_workbook_free);
    SHARED_LIBRARY_FUNCTION(library, lxw_strerror);
    SHARED_LIBRARY_FUNCTION(library, worksheet_set_column);
    SHARED_LIBRARY_FUNCTION(library, worksheet_write_string);
    SHARED_LIBRARY_FUNCTION(library, worksheet_write_number);
    SHARED_LIBRARY_FUNCTION(library, worksheet_write_datetime);
    SHARED_LIBRARY_FUNCTION(library, workbook_close);

    // Opened once, on first use, from whichever thread writes a workbook first.
    static const Xlsx& Get() {
        static const Xlsx xlsx;
        return xlsx;
    }
};

// The library prints its numbers with the C library's printf, which follows
// LC_NUMERIC: under a locale with a decimal comma, which the window's
// application object takes from the environment, the workbook would hold
// "1,25" where the file format needs "1.25". While one lives, this thread
// prints as the C locale does; other threads are not touched.
class CNumbers {
public:
    CNumbers() : previous_(::uselocale(CLocale())) {}
    ~CNumbers() { ::uselocale(previous_); }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    static locale_t CLocale() {
        static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t{});
        // Without it (out of memory) the thread's locale stays as it is.
        return c ? c : LC_GLOBAL_LOCALE;
    }
    locale_t previous_;
};

}  // namespace

XlsxWriter::XlsxWriter(const QString& path, Lead lead, std::uint32_t maxRows)
    : file_(path), lead_(lead), maxRows_(maxRows) {
    const CNumbers cNumbers;
    if (!file_.Error().isEmpty()) {
        Fail(file_.Error());
        return;
    }
    const Xlsx& xlsx = Xlsx::Get();
    if (!xlsx.library.Error().empty()) {
        Fail(QStringLiteral("cannot load the spreadsheet library (%1)")
                 .arg(QString::fromStdString(xlsx.library.Error())));
        return;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    workbook_ = xlsx.workbook_new_opt(QFile::encodeName(file_.WritePath()).constData(), &options);
    if (workbook_) sheet_ = xlsx.workbook_add_worksheet(workbook_, "frames");
    if (!sheet_) {
        Fail(QStringLiteral("the spreadsheet library could not start a workbook"));
        return;
    }
    timeFormat_ = xlsx.workbook_add_format(workbook_);
    xlsx.format_set_num_format(timeFormat_, "yyyy-mm-dd hh:mm:ss");
    WriteHeader();
}

XlsxWriter::~XlsxWriter() {
    // Abandoned: the new file is removed with file_.
    if (workbook_) Xlsx::Get().lxw_workbook_free(workbook_);
}

void XlsxWriter::Fail(const QString& reason) {
    if (error_.isEmpty()) error_ = reason;
}

void XlsxWriter::Check(int libraryError) {
    if (libraryError != LXW_NO_ERROR)
        Fail(QString::fromUtf8(Xlsx::Get().lxw_strerror(static_cast<lxw_error>(libraryError))));
}

void XlsxWriter::WriteHeader() {
    lxw_col_t column = 0;
    const auto put = [&](std::string_view name) {
        Check(Xlsx::Get().worksheet_write_string(sheet_, 0, column++, std::string(name).c_str(), nullptr));
    };
    if (lead_.origins || lead_.archive) {
        // Wide enough for the whole time, which a spreadsheet shows as "###"
        // in a narrower column.
        Check(Xlsx::Get().worksheet_set_column(sheet_, 0, 0, 20, nullptr));
        put(CsvWriter::kTimeColumn);
        if (lead_.archive) {
            put(CsvWriter::kStationColumn);
            put(CsvWriter::kSourceColumn);
        }
        put(CsvWriter::kLineColumn);
        if (lead_.doubtful) put(CsvWriter::kDoubtfulColumn);
        if (lead_.archive && lead_.merged) {
            put(CsvWriter::kCopiesColumn);
            put(CsvWriter::kDisputedColumn);
        }
    }
    put(CsvWriter::kFrameColumn);
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) put(channel.csvColumn);
    for (const StatusTable::Item& item : StatusTable::Items()) put(item.csvColumn);
    put(CsvWriter::kFrameTextColumn);
}

void XlsxWriter::Add(std::uint64_t frameNumber, QStringView frameLine, const FrameOrigin* origin) {
    AddRow(frameNumber, frameLine, origin, nullptr);
}

void XlsxWriter::Add(const FrameRecord& frame) {
    AddRow(static_cast<std::uint64_t>(frame.origin.number), frame.text,
           lead_.origins || lead_.archive ? &frame.origin : nullptr, &frame);
}

void XlsxWriter::AddRow(std::uint64_t frameNumber, QStringView frameLine, const FrameOrigin* origin,
                        const FrameRecord* frame) {
    const FrameRecord* archived = lead_.archive ? frame : nullptr;
    ++frames_;
    if (!error_.isEmpty() || frames_ >= maxRows_) return;
    const CNumbers cNumbers;
    const auto row = static_cast<lxw_row_t>(frames_);
    lxw_col_t column = 0;
    const auto text = [&](QStringView cell) {
        Check(Xlsx::Get().worksheet_write_string(sheet_, row, column++, Utf8(cell).constData(), nullptr));
    };
    const auto number = [&](double cell) {
        Check(Xlsx::Get().worksheet_write_number(sheet_, row, column++, cell, nullptr));
    };

    if (lead_.origins || lead_.archive) {
        const QDateTime utc = origin ? origin->time.toUTC() : QDateTime();
        // A spreadsheet's dates run from 1900 to 9999; a time outside stays empty.
        if (utc.isValid() && utc.date().year() >= 1900 && utc.date().year() <= 9999) {
            const QDate date = utc.date();
            const QTime time = utc.time();
            lxw_datetime cell{.year = date.year(),
                              .month = date.month(),
                              .day = date.day(),
                              .hour = time.hour(),
                              .min = time.minute(),
                              .sec = time.second() + time.msec() / 1000.0};
            Check(Xlsx::Get().worksheet_write_datetime(sheet_, row, column, &cell, timeFormat_));
        }
        ++column;
        if (archived) {
            text(archived->station);
            text(archived->source);
        } else if (lead_.archive) {
            column += 2;
        }
        if (origin) number(static_cast<double>(origin->line));
        else ++column;
        if (lead_.doubtful) {
            if (frame) text(DoubtfulFields::Text(DoubtfulFields::Mask(frame->confidence)));
            else ++column;
        }
        if (lead_.archive && lead_.merged) {
            if (archived) {
                number(archived->copies);
                text(archived->disputedFields);
            } else {
                column += 2;
            }
        }
    }
    number(static_cast<double>(frameNumber));
    const tBeacon beacon = FrameFormat::Decode(frameLine);
    for (const ChannelTable::Channel& channel : ChannelTable::kChannels) {
        if (channel.text) text(beacon.*channel.text);
        else number(beacon.*channel.number);
    }
    for (const QString& status : StatusTexts(beacon.StatusWord)) text(status);
    text(beacon.FrameText);
}

QString XlsxWriter::Finish(const std::function<bool()>& calledOff) {
    if (frames_ >= maxRows_) {
        Fail(
            QStringLiteral("%1 frames do not fit in a worksheet, which holds at most %2 below its header row")
                .arg(frames_)
                .arg(maxRows_ - 1));
    }
    if (!error_.isEmpty()) return error_;
    // Closing writes the workbook and frees it, whatever the outcome.
    int closed = LXW_NO_ERROR;
    {
        const CNumbers cNumbers;
        closed = Xlsx::Get().workbook_close(std::exchange(workbook_, nullptr));
    }
    Check(closed);
    if (!error_.isEmpty()) return error_;
    // Not committed: file_ removes the new file.
    if (calledOff && calledOff()) return QStringLiteral("interrupted");
    return file_.Commit();
}
