#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The eleven items of the satellite's status word. Each item masks the word
// and looks the masked value up among its cases; a value no case lists shows
// "???" (only Memory Status can get there, with bits 3 and 4 both set).
namespace StatusTable {

struct Case {
    std::int32_t value;
    QStringView text;
};

struct Item {
    QStringView name;  // the window's status label caption, trailing blanks included
    std::int32_t mask;
    std::span<const Case> cases;  // in the order they are tested
    std::string_view csvColumn;   // CSV column of the batch decoder and the exports
};

inline constexpr int kCount = 11;
inline constexpr QStringView kFallback = u"???";

std::span<const Item> Items();

}  // namespace StatusTable

// The eleven status texts, in item order, for a raw status word text such as
// "F012". The text is read by HexValue, so an empty or odd text decodes as
// whatever number HexValue gives for it (0 for empty).
std::array<QString, StatusTable::kCount> StatusTexts(QStringView statusWord);
