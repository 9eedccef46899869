#pragma once

// Lines end at CR, CR LF or LF alone. A reader that has just ended a line at
// a CR asks this before its next byte, which may come in the next piece: a LF
// right after the CR belongs to that line end and is stepped over (true).
inline bool StepOverLfAfterCr(const char*& p, bool& afterCr) {
    if (!afterCr) return false;
    afterCr = false;
    if (*p != '\n') return false;
    ++p;
    return true;
}
