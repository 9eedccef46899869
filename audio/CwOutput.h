#pragma once

#include <functional>
#include <string>
#include <vector>

// What the Morse decoder hands over: its characters, its lines and the rows
// of its waterfall. Apart from CwDecoder, so that the decoder's stages (the
// character reader) hand text over in these types without including the
// decoder that drives them.

// One decoded character; ' ' for a word gap.
struct CwCharacter {
    double seconds = 0;     // where its first element begins
    double endSeconds = 0;  // where its last element ends
    char text = ' ';
    // How sure the decoder is of the character, from 0 (a guess) to 1
    // (certain); 1 for a word gap.
    float confidence = 1;
};
// A line ended by a long silence (or by Finish): its characters joined.
struct CwLine {
    double seconds = 0;  // the first character's time
    std::string text;
    // One value per byte of `text`, as CwCharacter::confidence (1 for blanks).
    std::vector<float> confidence;
};
// One row of the waterfall: power over the search band at one moment.
struct CwSpectrumRow {
    double seconds = 0;
    double firstHz = 0;        // frequency of power[0]
    double binHz = 0;          // spacing of the bins
    std::vector<float> power;  // dB, one value per bin
    double toneHz = 0;         // the tone followed at this moment; 0: none yet
    bool keyDown = false;      // the key reads as down at this moment
};
struct CwHandlers {
    std::function<void(const CwCharacter&)> character;   // optional
    std::function<void(const CwLine&)> line;             // optional
    std::function<void(const CwSpectrumRow&)> spectrum;  // optional
};
