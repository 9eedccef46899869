#pragma once

#include "platform/FileReplacement.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>

struct FrameOrigin;
struct FrameRecord;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes frames as one worksheet of an .xlsx workbook, in the columns of the
// batch decoder's CSV: the frame number, the eleven channels in the channel
// table's order, the eleven status texts and the frame text, named by the
// channel and status tables (the names carry the unit: "battery_v"). Frames
// with an origin get time_utc and line in front, as the CSV of the modes that
// follow a log; frames read from the station archive time_utc, station,
// source and line, and readings merged from copies copies and
// disputed_fields after line, as the archive's CSV. Where the lead asks,
// doubtful_fields follows line in either lead.
//
// A spreadsheet reads a CSV field such as the uplink command "1E05" as
// 100000 and "0010" as 10; here every cell has its type: the raw texts (uplink
// command, status word, frame text), the status texts, station, source,
// doubtful and disputed fields are text cells, the calibrated values, the frame and line
// numbers and the count of copies number cells, and the time a
// date-time number with a date-time format, in UTC, empty where the log gives
// none. Numbers carry the 16 significant digits the library writes (its
// printf format, fixed when the library is built): where the CSV's shortest
// text of a value needs 17, about one calibrated value in four, the cell holds
// the nearest 16-digit number, not the CSV's double. They are written with
// "." whatever the locale.
//
// The workbook streams each row to disk as it comes (the library's
// constant-memory mode), so a long log stays flat in memory. It goes into a
// new file beside the target that replaces it only when complete: a failure
// at any step leaves the old file as it was and no partial file.
class XlsxWriter {
public:
    // The rows of a worksheet, the header row included.
    static constexpr std::uint32_t kMaxRows = 1048576;

    // The columns before the frame number.
    struct Lead {
        bool origins = false;  // time_utc and line
        bool archive = false;  // time_utc, station, source and line
        bool merged = false;   // with archive: copies and disputed_fields after line
        // With origins or archive: doubtful_fields right after line, from
        // each frame's confidence (DoubtfulFields).
        bool doubtful = false;
    };

    // Starts the workbook for `path` with the columns `lead` names. `maxRows`
    // is the worksheet's row limit (tests use a small one).
    XlsxWriter(const QString& path, Lead lead, std::uint32_t maxRows = kMaxRows);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // Adds the row of `frameLine`, a normalised frame line (FrameFormat::
    // IsFrameLine): `frameNumber` in the frame column and, when the writer was
    // made with origins, the time and line of `origin` (none: both empty); no
    // fields in doubt.
    void Add(std::uint64_t frameNumber, QStringView frameLine, const FrameOrigin* origin = nullptr);
    // Adds the row of `frame` with the columns of the writer's lead: the
    // frame column holds its origin's number.
    void Add(const FrameRecord& frame);

    // Completes the workbook and puts it in place of the file at `path`.
    // Returns "" on success, otherwise the reason, ready to show; the file at
    // `path` is then unchanged. More frames than the worksheet holds is such
    // a failure, not a cut. `calledOff`, asked once the workbook is written
    // (which takes a while for a long log) and before it is put in place, may
    // still stop it: the new file is then removed, the file at `path` stays
    // as it was and the reason is "interrupted".
    QString Finish(const std::function<bool()>& calledOff = {});

private:
    void Fail(const QString& reason);
    void Check(int libraryError);
    void WriteHeader();
    // The row: `origin` null leaves time and line empty; `frame` (may be
    // null) gives the fields in doubt and, from the archive, its cells.
    void AddRow(std::uint64_t frameNumber, QStringView frameLine, const FrameOrigin* origin,
                const FrameRecord* frame);

    FileReplacement file_;
    Lead lead_;
    std::uint32_t maxRows_;
    std::uint64_t frames_ = 0;  // every frame given, also those past the limit
    QString error_;             // the first failure
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* timeFormat_ = nullptr;
};
