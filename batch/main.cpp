// zorv1-decode: decodes every beacon frame of a receiver log for scripts.
// Same reading rules as the window's File > Open, without the 200-frame store.

#include "batch/AudioDecode.h"
#include "batch/BatchOptions.h"
#include "batch/Complain.h"
#include "batch/FollowLog.h"
#include "batch/XlsxOutput.h"
#include "output/CsvWriter.h"
#include "output/JsonWriter.h"
#include "output/ReportWriter.h"
#include "pipeline/FrameSource.h"
#include "platform/NumberText.h"
#include "reading/BatchInput.h"

#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kFlushSize = 1 << 17;
// The most one frame's row, object or report block may take.
constexpr std::size_t kMaxPiece =
    std::max({CsvWriter::kMaxOrigin + CsvWriter::kMaxRow, JsonWriter::kMaxObject, ReportWriter::kMaxReport});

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

// Near misses on their way to standard error, one line each, gathered like
// the output so that a log full of them is not a write per line.
class Notes {
public:
    void Add(const NearMiss& nearMiss) {
        if (text_.size() > kFlushSize) Flush();
        text_.append(kComplaintPrefix, sizeof kComplaintPrefix - 1);
        char line[NearMiss::kMaxText];
        text_.append(line, nearMiss.Write(line));
        text_ += '\n';
    }
    void Flush() {
        if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), stderr);
        text_.clear();
    }

private:
    std::string text_;
};

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    QString usageError;
    BatchOptions options = BatchOptions::Parse(args, usageError);
    if (!usageError.isEmpty()) {
        Complain(usageError);
        std::fprintf(stderr, "%s\n", BatchOptions::Usage());
        return 2;
    }
    if (options.version) {
        std::printf("zorv1-decode %s\n", ZORV_VERSION);
        return 0;
    }
    if (options.help) {
        std::printf("%s\n\n"
                    "Decodes every ZORV-I beacon frame in FILE (standard input when FILE is\n"
                    "absent or \"-\") and writes them as CSV, one row per frame.\n\n"
                    "  --csv        CSV output (the default)\n"
                    "  --json       JSON Lines: one object per frame, named as the CSV\n"
                    "               columns, with \"time_utc\" and \"line\"\n"
                    "  --report     the 13-line report of each frame, as the window's info\n"
                    "               file holds it (Windows-1252, CR LF, the locale's\n"
                    "               decimal separator)\n"
                    "  --anywhere   find frames anywhere: behind time stamps, mid-line and\n"
                    "               across line breaks; the CSV gains time_utc and line as\n"
                    "               its first columns; near misses go to standard error\n"
                    "  --xlsx OUT   the frames as a spreadsheet in the file OUT, every cell\n"
                    "               typed (\"1E05\" stays text); nothing on standard output\n"
                    "  --frame N    only frame N (1-based); reading stops there\n"
                    "  --follow     go on reading FILE as it grows, like tail -f, until\n"
                    "               interrupted; a truncated or rotated FILE is read again\n"
                    "               from its start; one deleted or turned into something\n"
                    "               that is no file ends the run (exit 1).\n"
                    "               The CSV then starts each row with time_utc (empty\n"
                    "               for logs without times) and line (FILE's line)\n"
                    "  --audio FILE decode the Morse of the recording FILE (WAV, FLAC, Ogg\n"
                    "               Vorbis; 6100 to 384000 Hz; channels mixed) into a log beside it,\n"
                    "               FILE's suffix replaced by .txt (pass1.txt, or pass1-2.txt\n"
                    "               and so on when taken: no file is written over), each line\n"
                    "               led by its UTC time; then write the frames of that log\n"
                    "               as --anywhere does. Times count from the recording's\n"
                    "               start where the file tells it (Broadcast WAV, gqrx and\n"
                    "               SDR# names), else from this run's start\n"
                    "  --audio -    the same for raw PCM on standard input: signed 16-bit\n"
                    "               little-endian, logged in the current folder as\n"
                    "               audio-YYYYMMDD-HHMMSSZ.txt after this run's start\n"
                    "  --rate N     the sample rate of the raw PCM in Hz (needed with -)\n"
                    "  --channels N interleaved channels of the raw PCM (default 1)\n"
                    "  --version    the program's name and version\n"
                    "  --help       this text\n",
                    BatchOptions::Usage());
        return 0;
    }
    if (!options.audio.isEmpty()) {
        // The recording becomes a log beside it, which is then read as
        // --anywhere reads any log: the same rows, the same near misses.
        if (const int status = DecodeAudioToLog(options, options.file); status != 0) return status;
        options.anywhere = true;
    }
    if (options.follow) return FollowLog(options);
    if (!options.xlsx.isEmpty()) return WriteXlsxOutput(options);

    Output out;
    bool written = true;
    Notes notes;
    // A pipe, a terminal or a device may be live (`tail -f pass.txt |`): what
    // one read gave goes out before the next read, which may wait, so rows
    // appear as their frames come and a kill loses none. A regular file keeps
    // its output in large blocks.
    BatchInput input(options.file);
    const QString openError = input.Open([&] {
        notes.Flush();
        if (!out.Empty()) written = out.FlushNow() && written;
    });
    if (!openError.isEmpty()) {
        Complain(input.CannotRead(openError));
        return 1;
    }

    const bool report = options.format == BatchOptions::Format::Report;
    const bool json = options.format == BatchOptions::Format::Json;
    const QChar separator = NumberText::UserDecimalSeparator();
    if (options.format == BatchOptions::Format::Csv)
        out.Append(options.anywhere ? CsvWriter::OriginHeader() : CsvWriter::Header());
    CsvWriter csv;
    std::optional<ReportWriter> reports;
    if (report) reports.emplace(separator);
    FrameSource frames(options);
    // Only the JSON objects name the frame's line.
    frames.CountLines(json);
    // A file read to its end is scanned on a second thread while the rows
    // are made here. A pipe keeps to one thread, which writes what each read
    // gave before it waits for the next.
    frames.ReadAhead(!input.Live());
    FrameSource::Handlers handlers;
    handlers.onFrame = [&](std::uint64_t number, QStringView frameLine, const FrameOrigin& origin) {
        if (report) {
            out.Commit(reports->AppendReport(out.Room(), frameLine));
        } else if (json) {
            out.Commit(JsonWriter::AppendObject(out.Room(), number, frameLine, origin.line, origin.time));
        } else if (options.anywhere) {
            out.Commit(csv.AppendRow(CsvWriter::AppendOrigin(out.Room(), origin), number, frameLine));
        } else {
            out.Commit(csv.AppendRow(out.Room(), number, frameLine));
        }
        if (out.Full()) written = out.Flush() && written;
    };
    // Told as they come, one line each; they do not change the exit status.
    handlers.onNearMiss = [&](const NearMiss& nearMiss) { notes.Add(nearMiss); };
    const bool read = frames.Read(input.Device(), handlers);
    notes.Flush();
    const QString readError = frames.ErrorString();
    written = out.Flush() && written;
    if (!read) {
        Complain(input.CannotRead(readError));
        return 1;
    }
    if (!written || std::fflush(stdout) != 0) {
        Complain(QStringLiteral("cannot write the output"));
        return 1;
    }
    return 0;
}
