#pragma once

// Decodes UTF-8 fed one byte at a time into code points, and tells whether
// the bytes fed are well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF. Both readers judge a line's encoding by it (the
// line scanner only asks Valid(); the finder takes the code points too).
// Once a byte breaks the rules the decoder stays Bad until Reset.
class Utf8Decoder {
public:
    enum class Step { NeedMore, CodePoint, Bad };

    Step Feed(unsigned char c) {
        if (bad_) return Step::Bad;
        if (need_ > 0) {
            if (c < lo_ || c > hi_) return Fail();
            lo_ = 0x80;
            hi_ = 0xBF;
            codePoint_ = (codePoint_ << 6) | (c & 0x3F);
            return --need_ == 0 ? Step::CodePoint : Step::NeedMore;
        }
        if (c < 0x80) {
            codePoint_ = c;
            return Step::CodePoint;
        }
        if (c >= 0xC2 && c <= 0xDF) Expect(1, 0x80, 0xBF, c & 0x1F);
        else if (c == 0xE0) Expect(2, 0xA0, 0xBF, c & 0x0F);
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) Expect(2, 0x80, 0xBF, c & 0x0F);
        else if (c == 0xED) Expect(2, 0x80, 0x9F, c & 0x0F);
        else if (c == 0xF0) Expect(3, 0x90, 0xBF, c & 0x07);
        else if (c >= 0xF1 && c <= 0xF3) Expect(3, 0x80, 0xBF, c & 0x07);
        else if (c == 0xF4) Expect(3, 0x80, 0x8F, c & 0x07);
        else return Fail();
        return Step::NeedMore;
    }

    // The code point the last Feed completed.
    char32_t CodePoint() const { return codePoint_; }
    bool Bad() const { return bad_; }
    // Inside a multi-byte sequence (and not Bad).
    bool Pending() const { return need_ > 0; }
    // Every byte since Reset was well-formed and no sequence is left open.
    bool Valid() const { return !bad_ && need_ == 0; }
    void Reset() { *this = Utf8Decoder(); }

private:
    Step Fail() {
        bad_ = true;
        need_ = 0;
        return Step::Bad;
    }
    void Expect(int need, unsigned char lo, unsigned char hi, char32_t bits) {
        need_ = need;
        lo_ = lo;
        hi_ = hi;
        codePoint_ = bits;
    }

    int need_ = 0;
    unsigned char lo_ = 0x80;  // range of the next continuation byte
    unsigned char hi_ = 0xBF;
    bool bad_ = false;
    char32_t codePoint_ = 0;
};
