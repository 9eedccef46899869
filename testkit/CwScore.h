#pragma once

#include <string>
#include <string_view>
#include <vector>

// Scoring of a decoded recording against the text keyed into it, for the
// audio decoder's tests and benchmarks: blanks do not count, only characters.
class CwScore {
public:
    void Add(std::size_t errors, std::size_t characters, std::size_t frames, std::size_t framesWhole);
    // Frames keyed vs the decoded lines of the recording.
    void AddRecording(const std::vector<std::string>& keyedFrames,
                      const std::vector<std::string>& decodedLines);

    double CharacterErrorRate() const { return characters_ ? double(errors_) / double(characters_) : 0; }
    double FramesWhole() const { return frames_ ? double(framesWhole_) / double(frames_) : 0; }

    static std::string Compact(std::string_view text);
    static std::size_t EditDistance(std::string_view a, std::string_view b);

private:
    std::size_t errors_ = 0;
    std::size_t characters_ = 0;
    std::size_t frames_ = 0;
    std::size_t framesWhole_ = 0;
};
