// zorv1-decode: decodes every beacon frame of a receiver log for scripts.
// Same reading rules as the window's File > Open, without the 200-frame store.

#include "batch/BatchOptions.h"
#include "batch/CsvWriter.h"
#include "batch/FollowLog.h"
#include "batch/LiveInput.h"
#include "batch/ReportWriter.h"
#include "batch/XlsxOutput.h"
#include "decoding/LogScanner.h"
#include "decoding/OpenLog.h"
#include "platform/NumberText.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr std::size_t kFlushSize = 1 << 17;
// The most one frame's row or report block may take.
constexpr std::size_t kMaxPiece = std::max(CsvWriter::kMaxRow, ReportWriter::kMaxReport);

void Complain(const QString& message) {
    std::fprintf(stderr, "zorv1-decode: %s\n", message.toLocal8Bit().constData());
}

// The output on its way to standard output: rows are written straight into
// one block, which goes out whenever it holds kFlushSize bytes.
class Output {
public:
    Output() : data_(new char[kFlushSize + kMaxPiece]) {}

    bool Empty() const { return size_ == 0; }
    // Where a row or block of at most kMaxPiece bytes goes; Commit(its end) keeps it.
    char* Room() { return data_.get() + size_; }
    void Commit(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void Append(std::string_view text) {
        if (size_ + text.size() > kFlushSize + kMaxPiece) {
            ok_ = Flush() && ok_;
            ok_ = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && ok_;
            return;
        }
        std::memcpy(data_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    bool Full() const { return size_ >= kFlushSize; }
    bool Flush() {
        const bool ok = std::fwrite(data_.get(), 1, size_, stdout) == size_;
        size_ = 0;
        return ok && ok_;
    }
    // Out of the program now, not just into the C library's buffer.
    bool FlushNow() {
        const bool ok = Flush();
        return std::fflush(stdout) == 0 && ok;
    }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    bool ok_ = true;  // no write has failed yet
};

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    QString usageError;
    const BatchOptions options = BatchOptions::Parse(args, usageError);
    if (!usageError.isEmpty()) {
        Complain(usageError);
        std::fprintf(stderr, "%s\n", BatchOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n\n"
                    "Decodes every ZORV-I beacon frame in FILE (standard input when FILE is\n"
                    "absent or \"-\") and writes them as CSV, one row per frame.\n\n"
                    "  --csv        CSV output (the default)\n"
                    "  --report     the 13-line report of each frame, as the window's info\n"
                    "               file holds it (Windows-1252, CR LF, the locale's\n"
                    "               decimal separator)\n"
                    "  --xlsx OUT   the frames as a spreadsheet in the file OUT, every cell\n"
                    "               typed (\"1E05\" stays text); nothing on standard output\n"
                    "  --frame N    only frame N (1-based); reading stops there\n"
                    "  --follow     go on reading FILE as it grows, like tail -f, until\n"
                    "               interrupted; a truncated or rotated FILE is read again\n"
                    "               from its start, a deleted one ends the run (exit 1).\n"
                    "               The CSV then starts each row with time_utc (empty\n"
                    "               for logs without times) and line (FILE's line)\n"
                    "  --help       this text\n",
                    BatchOptions::Usage());
        return 0;
    }
    if (options.follow) return FollowLog(options);
    if (!options.xlsx.isEmpty()) return WriteXlsxOutput(options);

    const bool fromStdin = options.file.isEmpty() || options.file == u"-";
    const QString inputName = fromStdin ? QStringLiteral("standard input") : options.file;
    QFile input(fromStdin ? QString() : options.file);
    const QString openError = fromStdin
                                  ? (input.open(stdin, QIODevice::ReadOnly) ? QString() : input.errorString())
                                  : OpenLog(input);
    if (!openError.isEmpty()) {
        Complain(QStringLiteral("cannot read %1: %2").arg(inputName, openError));
        return 1;
    }

    const bool report = options.format == BatchOptions::Format::Report;
    const QChar separator = NumberText::UserDecimalSeparator();
    Output out;
    if (!report) out.Append(CsvWriter::Header());
    bool written = true;
    std::uint64_t frameNumber = 0;
    LogScanner scanner;
    CsvWriter csv;
    std::optional<ReportWriter> reports;
    if (report) reports.emplace(separator);
    // A pipe, a terminal or a device may be live (`tail -f pass.txt |`): what
    // one read gave goes out before the next read, which may wait, so rows
    // appear as their frames come and a kill loses none. A regular file keeps
    // its output in large blocks.
    std::optional<LiveInput> live;
    if (input.isSequential()) {
        live.emplace(input.handle(), [&] {
            if (!out.Empty()) written = out.FlushNow() && written;
        });
    }
    const bool read = scanner.Scan(live ? static_cast<QIODevice&>(*live) : input, [&](QStringView frameLine) {
        ++frameNumber;
        if (options.frameBeyondRange || (options.frame && *options.frame != frameNumber)) return;
        if (report) {
            out.Commit(reports->AppendReport(out.Room(), frameLine));
        } else {
            out.Commit(csv.AppendRow(out.Room(), frameNumber, frameLine));
        }
        if (out.Full()) written = out.Flush() && written;
        // The one frame asked for is out: nothing after it is read.
        if (options.frame) scanner.Stop();
    });
    written = out.Flush() && written;
    if (!read) {
        Complain(QStringLiteral("cannot read %1: %2").arg(inputName, scanner.ErrorString()));
        return 1;
    }
    if (!written || std::fflush(stdout) != 0) {
        Complain(QStringLiteral("cannot write the output"));
        return 1;
    }
    return 0;
}
