#pragma once

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

// Where the text outputs (CSV, JSON Lines, report blocks) put their bytes:
// one block that a frame's row, object or report is written straight into.
//
// On a descriptor, the block goes out in whole writes once it holds `block`
// bytes, and whenever Flush asks: no row is ever split between two writes,
// as the C library's buffer would split it, so a run ended between two
// writes, by SIGKILL too, leaves whole rows only. Without one, everything is
// held (Held()) for a file that is written at once.
class ByteOutput {
public:
    // The most one frame may add (a row with its time and line, an object or
    // a report block).
    static constexpr std::size_t kMaxPiece = 8192;

    // Bytes held for a file written at once.
    ByteOutput();
    // Bytes for the descriptor `fd`, written in blocks of about `block`
    // bytes. `failed` (may be empty) is told once, when a write first fails.
    ByteOutput(int fd, std::size_t block, std::function<void()> failed = {});
    ~ByteOutput();
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;

    // Where at most kMaxPiece bytes may go; Commit(their end) keeps them.
    char* Room();
    void Commit(char* end);
    void Append(std::string_view text);
    // Writes what is held, now (a descriptor only). False once any write has
    // failed.
    bool Flush();
    bool Ok() const { return ok_; }
    bool Empty() const { return size_ == 0; }
    // Everything held (without a descriptor).
    QByteArray Held() const { return QByteArray(data_.get(), static_cast<qsizetype>(size_)); }

private:
    void Reserve(std::size_t more);

    int fd_ = -1;
    std::size_t block_ = 0;
    std::function<void()> failed_;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    bool ok_ = true;
};
