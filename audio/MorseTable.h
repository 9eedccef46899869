#pragma once

#include <span>
#include <string_view>

// The Morse code of every character the beacon and its operators send: the
// letters, the digits and a few marks ("= / ? ." and so on). Both the keyer
// that makes test recordings and the decoder walk this one table, so the two
// can never disagree about a pattern.
class MorseTable {
public:
    struct Entry {
        char text;              // upper case
        std::string_view code;  // '.' for a dot, '-' for a dash
    };

    static std::span<const Entry> Entries();
    // The code of a character (either case); empty for one not in the table.
    static std::string_view Code(char text);
    // The characters the decoder chooses among: all of them, or only the hex
    // digits that follow a frame's "ZORV".
    static std::string_view Alphabet();
    static std::string_view HexDigits();
    // The length of a character in dot units, from its first element's start
    // to its last element's end (dot 1, dash 3, gap inside it 1).
    static int Units(std::string_view code);
};
