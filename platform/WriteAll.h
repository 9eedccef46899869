#pragma once

#include <cstddef>

// Writes `size` bytes at `data` to the descriptor `fd`, however many calls
// that takes (a write cut short by a signal goes on with the rest). Returns
// false with errno set when a write fails.
bool WriteAll(int fd, const char* data, std::size_t size);
