#pragma once

// Watches the first characters of a raw line and tells, as early as possible,
// whether its normalised form can begin with "ZORV".
//
// Normalisation upper-cases and drops blanks. Of all Unicode characters only
// z, o, r, v and their capitals upper-case to text containing Z, O, R or V
// (tests check every code point), so the normalised line starts with the
// marker exactly when the first four non-blank characters spell it in either
// case. This lets the loaders skip the great majority of lines (noise) after a
// glance at their first bytes, without decoding or upper-casing them.
//
// Fed bytes of a log it gives the same answer as fed the decoded characters:
// the letters are ASCII, and in UTF-8 and Windows-1252 alike an ASCII byte is
// that character and any other byte belongs to a non-ASCII one.
class MarkerPrefix {
public:
    enum class Verdict { NeedMore, Marker, NotAFrame };

    Verdict Feed(char16_t c) {
        if (c == u' ') return Verdict::NeedMore;
        // c | 0x20 folds exactly the ASCII capitals onto their small letters
        // among the values that can match.
        if (static_cast<char16_t>(c | 0x20) != kLetters[matched_]) return Verdict::NotAFrame;
        return ++matched_ == 4 ? Verdict::Marker : Verdict::NeedMore;
    }

    void Reset() { matched_ = 0; }

private:
    static constexpr char16_t kLetters[4] = {u'z', u'o', u'r', u'v'};
    int matched_ = 0;
};
