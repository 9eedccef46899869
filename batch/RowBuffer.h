#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

// Builds one CSV row in a fixed buffer. A row is at most a few hundred bytes,
// and writing it through a pointer costs a fraction of growing a string piece
// by piece, which matters at hundreds of thousands of rows.
class RowBuffer {
public:
    // Enough for the longest row: eleven numbers of at most 24 characters,
    // texts of 30 characters of at most 3 bytes each, quoted and escaped.
    static constexpr std::size_t kCapacity = 2048;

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
    // The shortest text that reads back to the same value, "." as decimal point.
    void PutNumber(double value) { write_ = std::to_chars(write_, data_ + kCapacity, value).ptr; }
    void PutNumber(std::uint64_t value) { write_ = std::to_chars(write_, data_ + kCapacity, value).ptr; }

    std::string_view View() const { return {data_, static_cast<std::size_t>(write_ - data_)}; }
    void Clear() { write_ = data_; }

    static bool NeedsQuotes(std::string_view text) {
        for (const char c : text) {
            if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
        }
        return false;
    }

private:
    char data_[kCapacity];
    char* write_ = data_;
};
