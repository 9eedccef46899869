/*
 * Collects output bytes in one heap block, filled either in place through Room and Commit or by
 * Append. With a descriptor, the block is written whole with WriteAll once it reaches block_ bytes
 * or when Flush is called; without one it only grows. A failed write clears ok_ for good and calls
 * failed_ once.
 */
#include "output/ByteOutput.h"

#include "platform/WriteAll.h"

#include <cstring>

ByteOutput::ByteOutput() { Reserve(kMaxPiece); }

ByteOutput::ByteOutput(int fd, std::size_t block, std::function<void()> failed)
    : fd_(fd), block_(block), failed_(std::move(failed)) {
    // Room never grows the block here: Commit flushes at block_ bytes, so at most block_ - 1 held
    // bytes plus one kMaxPiece piece must fit; a block of 65536 gives 73728.
    Reserve(block_ + kMaxPiece);
}

ByteOutput::~ByteOutput() = default;

void ByteOutput::Reserve(std::size_t more) {
    if (size_ + more <= capacity_) return;
    // Doubling keeps repeated growth of a held file cheap.
    const std::size_t capacity = std::max(size_ + more, capacity_ * 2);
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

char* ByteOutput::Room() {
    if (fd_ < 0) Reserve(kMaxPiece);
    return data_.get() + size_;
}

void ByteOutput::Commit(char* end) {
    size_ = static_cast<std::size_t>(end - data_.get());
    if (fd_ >= 0 && size_ >= block_) Flush();
}

void ByteOutput::Append(std::string_view text) {
    // Flushing before the copy keeps the held bytes ahead of the text, in order.
    if (fd_ >= 0 && size_ + text.size() > capacity_) {
        Flush();
        // A text longer than the block goes out at once, whole.
        if (text.size() > capacity_) {
            if (ok_ && !WriteAll(fd_, text.data(), text.size())) {
                ok_ = false;
                if (failed_) failed_();
            }
            return;
        }
    }
    Reserve(text.size());
    std::memcpy(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
    if (fd_ >= 0 && size_ >= block_) Flush();
}

bool ByteOutput::Flush() {
    if (fd_ < 0 || size_ == 0) return ok_;
    // After a failed write nothing more is tried: the run is ending.
    if (ok_ && !WriteAll(fd_, data_.get(), size_)) {
        ok_ = false;
        if (failed_) failed_();
    }
    size_ = 0;
    return ok_;
}
