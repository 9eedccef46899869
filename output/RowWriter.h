#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

// Writes one CSV row through a pointer into memory the caller has made room
// in. A row is at most a few hundred bytes, and writing it straight into the
// output block costs a fraction of growing a string piece by piece, which
// matters at hundreds of thousands of rows.
class RowWriter {
public:
    explicit RowWriter(char* at) : write_(at) {}

    void Put(char c) { *write_++ = c; }
    void Put(std::string_view text) {
        std::memcpy(write_, text.data(), text.size());
        write_ += text.size();
    }
    // Every double quote doubled, no surrounding quotes.
    void PutEscaped(std::string_view text) {
        for (const char c : text) {
            if (c == '"') *write_++ = '"';
            *write_++ = c;
        }
    }
    // Quoted when it holds a comma, a double quote, CR or LF.
    void PutText(std::string_view text) {
        if (!NeedsQuotes(text)) return Put(text);
        Put('"');
        PutEscaped(text);
        Put('"');
    }
    // The shortest text that reads back to the same value, "." as decimal
    // point; no double needs more than 24 characters, no count more than 20.
    void PutNumber(double value) { write_ = std::to_chars(write_, write_ + 32, value).ptr; }
    void PutNumber(std::uint64_t value) { write_ = std::to_chars(write_, write_ + 32, value).ptr; }

    char* End() const { return write_; }

    static bool NeedsQuotes(std::string_view text) {
        for (const char c : text) {
            if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
        }
        return false;
    }

private:
    char* write_;
};
