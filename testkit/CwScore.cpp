#include "testkit/CwScore.h"

#include <algorithm>
#include <numeric>

std::string CwScore::Compact(std::string_view text) {
    std::string compact;
    for (char c : text)
        if (c != ' ') compact += c;
    return compact;
}

std::size_t CwScore::EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

void CwScore::Add(std::size_t errors, std::size_t characters, std::size_t frames, std::size_t framesWhole) {
    errors_ += errors;
    characters_ += characters;
    frames_ += frames;
    framesWhole_ += framesWhole;
}

void CwScore::AddRecording(const std::vector<std::string>& keyedFrames,
                           const std::vector<std::string>& decodedLines) {
    // Every decoded character counts, junk in the pauses too: the keyed text
    // is the frames one after another, the decoded text all lines.
    std::string keyed, decoded;
    for (const std::string& frame : keyedFrames) keyed += Compact(frame);
    for (const std::string& line : decodedLines) decoded += Compact(line);
    std::size_t whole = 0;
    for (const std::string& line : decodedLines) {
        const std::string compact = Compact(line);
        whole += static_cast<std::size_t>(
            std::count_if(keyedFrames.begin(), keyedFrames.end(), [&](const std::string& f) {
                return compact.find(Compact(f)) != std::string::npos;
            }));
    }
    Add(EditDistance(keyed, decoded), keyed.size(), keyedFrames.size(), std::min(whole, keyedFrames.size()));
}
