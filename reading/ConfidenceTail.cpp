/*
 * Keeps recent log lines ending in a tab and one digit per text character, then pairs a frame's
 * characters with those digits. Take splits off and stores the tail; Skip and Find look a kept
 * line up by number, and each line's searchFrom advances so markers and frames are matched in the
 * order they stand. A frame may run on into kept lines whose numbers follow directly.
 */
#include "reading/ConfidenceTail.h"

#include "frame/ConfidenceDigit.h"
#include "frame/FrameFormat.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Compares with the pattern byte by byte, 'd' standing for any ASCII digit, so a stamp must be
// exactly 25 bytes ending in a blank.
bool ConfidenceTail::IsLogStamp(std::string_view stamp) {
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.dddZ ";
    if (stamp.size() != kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == 'd' ? !IsDigit(stamp[i]) : stamp[i] != kShape[i]) return false;
    }
    return true;
}

// Returns where the text ends: the tab's offset when a tail was taken, else rest.size(). For
// "AB\t97" the tab is at 2, text "AB" and digits "97" have equal length, so 2 is returned and the
// line is kept.
std::size_t ConfidenceTail::Take(std::string_view rest, qint64 number) {
    if (rest.size() < 3 || rest.size() > kMaxLine || !IsDigit(rest.back())) return rest.size();
    const void* tab = ::memrchr(rest.data(), '\t', rest.size());
    if (tab == nullptr) return rest.size();
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(tab) - rest.data());
    const std::string_view text = rest.substr(0, at);
    const std::string_view digits = rest.substr(at + 1);
    if (text.empty() || digits.size() != text.size() || !std::all_of(digits.begin(), digits.end(), IsDigit) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c < 0x7F; }))
        return rest.size();
    // At most kKeptLines lines are held; the oldest goes first.
    if (lines_.size() == kKeptLines) lines_.pop_front();
    lines_.push_back({number, std::string(text), std::string(digits)});
    return at;
}

std::deque<ConfidenceTail::Tailed>::iterator ConfidenceTail::Kept(qint64 number) {
    return std::find_if(lines_.begin(), lines_.end(),
                        [number](const Tailed& t) { return t.number == number; });
}

void ConfidenceTail::Skip(qint64 number) {
    const auto line = Kept(number);
    if (line == lines_.end()) return;
    // Markers are told in the order they stand, frames and near misses alike.
    for (std::size_t at = line->searchFrom; at + 4 <= line->text.size(); ++at) {
        if (line->text.compare(at, 4, "ZORV") == 0) {
            line->searchFrom = at + 1;
            return;
        }
    }
}

bool ConfidenceTail::Find(qint64 number, const std::array<char16_t, 30>& frame,
                          std::array<float, 30>& confidence) {
    const auto first = Kept(number);
    if (first == lines_.end()) return false;
    // Each place on the marker's line where the frame may start, in order:
    // two frames alike on one line take their own characters.
    for (std::size_t start = first->searchFrom; start < first->text.size(); ++start) {
        std::size_t matched = 0;
        auto line = first;
        std::size_t i = start;
        while (matched < frame.size()) {
            if (i == line->text.size()) {
                // On to the next line, if it has digits too.
                const auto next = line + 1;
                if (next == lines_.end() || next->number != line->number + 1) break;
                line = next;
                i = 0;
                continue;
            }
            const char c = line->text[i];
            // Blanks inside a frame use no frame character, so spaces may split it.
            if (c == ' ') {
                if (matched == 0) break;  // a frame starts at a character
                ++i;
                continue;
            }
            if (FrameFormat::UpperAscii(static_cast<unsigned char>(c)) != frame[matched]) break;
            // Take required equal lengths, so digit i belongs to text character i.
            confidence[matched++] = ConfidenceDigit::Value(line->digits[i]);
            ++i;
        }
        if (matched == frame.size()) {
            first->searchFrom = start + 1;
            return true;
        }
    }
    return false;
}
