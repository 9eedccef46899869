/*
 * Checks the character-by-character recogniser of the ZORV marker: the verdicts it gives on short
 * inputs, and that no character outside the marker's own letters upper-cases to Z, O, R or V.
 */
#include "frame/MarkerPrefix.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// Feeds one UTF-16 unit at a time and stops at the first verdict other than NeedMore, so nothing
// after a decided prefix is fed; input that runs out undecided, such as "ZOR", returns NeedMore.
MarkerPrefix::Verdict Feed(QStringView text) {
    MarkerPrefix prefix;
    auto verdict = MarkerPrefix::Verdict::NeedMore;
    for (const QChar ch : text) {
        verdict = prefix.Feed(ch.unicode());
        if (verdict != MarkerPrefix::Verdict::NeedMore) break;
    }
    return verdict;
}

TEST(MarkerPrefixTest, Verdicts) {
    EXPECT_EQ(Feed(u"ZORV"), MarkerPrefix::Verdict::Marker);
    EXPECT_EQ(Feed(u"  z O r V 12"), MarkerPrefix::Verdict::Marker);
    EXPECT_EQ(Feed(u"ZOR"), MarkerPrefix::Verdict::NeedMore);
    EXPECT_EQ(Feed(u"ZORW"), MarkerPrefix::Verdict::NotAFrame);
    // A leading tab is not skipped the way the blanks in the second case are, so the line is no
    // frame.
    EXPECT_EQ(Feed(u"\tZORV"), MarkerPrefix::Verdict::NotAFrame);
    EXPECT_EQ(Feed(u"Z0RV"), MarkerPrefix::Verdict::NotAFrame);
    EXPECT_EQ(Feed(u"\u017AORV"), MarkerPrefix::Verdict::NotAFrame);  // z with acute
}

// The shortcut is sound only if no other character upper-cases to text that
// contains one of the marker's letters. Checks every code point.
TEST(MarkerPrefixTest, NoOtherCharacterUpperCasesToMarkerLetters) {
    const QString letters = QStringLiteral("zZoOrRvV");
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        // Surrogate code points are not characters on their own, so they are skipped.
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const QString ch = QString::fromUcs4(&code, 1);
        if (letters.contains(ch)) continue;
        const QString upper = ch.toUpper();
        // An upper-case form can be several units long (sharp s becomes SS), so each unit is
        // checked.
        for (const QChar u : upper) {
            ASSERT_FALSE(u == u'Z' || u == u'O' || u == u'R' || u == u'V')
                << "U+" << std::hex << static_cast<unsigned>(code);
        }
    }
}

}  // namespace
