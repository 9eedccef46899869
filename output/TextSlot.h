#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>

// A text prepared once for the batch writers: fewer than N bytes, its length
// in the last byte. A row is built by copying slots whole, N - 1 bytes at a
// time (a copy of constant size, a few moves), and moving on by the text's
// length; the output block keeps room for the bytes copied past the text.
template <std::size_t N>
struct TextSlot {
    static_assert(N >= 2 && N <= 256, "the length must fit the last byte");

    char text[N - 1];
    unsigned char size;

    static TextSlot Make(std::string_view text) {
        if (text.size() > N - 1) throw std::length_error("a prepared text is longer than its slot");
        TextSlot slot{};
        std::memcpy(slot.text, text.data(), text.size());
        slot.size = static_cast<unsigned char>(text.size());
        return slot;
    }

    std::string_view View() const { return {text, size}; }

    // Writes the slot at `out` and returns the end of its text.
    char* CopyTo(char* out) const {
        std::memcpy(out, text, N - 1);
        return out + size;
    }
};
