#pragma once

// Tells whether a byte sequence, fed one byte at a time, is well-formed UTF-8
// (no overlong forms, no surrogates, nothing above U+10FFFF).
class Utf8Check {
public:
    void Feed(unsigned char c) {
        if (bad_) return;
        if (need_ > 0) {
            if (c < lo_ || c > hi_) {
                bad_ = true;
                return;
            }
            lo_ = 0x80;
            hi_ = 0xBF;
            --need_;
            return;
        }
        if (c < 0x80) return;
        if (c >= 0xC2 && c <= 0xDF) need_ = 1;
        else if (c == 0xE0) Expect(2, 0xA0, 0xBF);
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) need_ = 2;
        else if (c == 0xED) Expect(2, 0x80, 0x9F);
        else if (c == 0xF0) Expect(3, 0x90, 0xBF);
        else if (c >= 0xF1 && c <= 0xF3) need_ = 3;
        else if (c == 0xF4) Expect(3, 0x80, 0x8F);
        else bad_ = true;
    }

    bool Valid() const { return !bad_ && need_ == 0; }
    // Inside a multi-byte sequence: the next byte must be fed even if ASCII.
    bool Pending() const { return need_ > 0; }
    void Reset() { *this = Utf8Check(); }

private:
    void Expect(int need, unsigned char lo, unsigned char hi) {
        need_ = need;
        lo_ = lo;
        hi_ = hi;
    }

    int need_ = 0;
    unsigned char lo_ = 0x80;  // range of the next continuation byte
    unsigned char hi_ = 0xBF;
    bool bad_ = false;
};
