/*
 * Holds the Morse patterns in one fixed array of 43 entries and answers lookups over it. Entries
 * exposes the array, Code searches it linearly after folding lower case, and Units measures a
 * pattern in dot units.
 */
#include "audio/MorseTable.h"

#include <array>

namespace {

constexpr std::array<MorseTable::Entry, 43> kEntries{{
    {'A', ".-"},     {'B', "-..."},  {'C', "-.-."},   {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},    {'H', "...."},  {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},     {'N', "-."},    {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},    {'T', "-"},     {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},  {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."}, {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'=', "-...-"},  {'/', "-..-."}, {'?', "..--.."}, {'.', ".-.-.-"}, {',', "--..--"}, {'+', ".-.-."},
    {'-', "-....-"},
}};

// Folds only ASCII a to z; every other byte passes through unchanged, so Code finds digits and
// marks as given.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::span<const MorseTable::Entry> MorseTable::Entries() { return kEntries; }

std::string_view MorseTable::Code(char text) {
    const char upper = Upper(text);
    for (const Entry& entry : kEntries)
        if (entry.text == upper) return entry.code;
    return {};
}

std::string_view MorseTable::Alphabet() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789=/?.,+-"; }

std::string_view MorseTable::HexDigits() { return "0123456789ABCDEF"; }

// Each dash counts 3 and each dot 1, plus one unit for each gap between elements: "-.-" gives
// 3+1+3 and 2 gaps, 9 units.
int MorseTable::Units(std::string_view code) {
    int units = 0;
    for (char element : code) units += element == '-' ? 3 : 1;
    return units + static_cast<int>(code.size()) - 1;
}
