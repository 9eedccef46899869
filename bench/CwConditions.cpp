/*
 * Turns the air-condition options of the benchmark tools into private fields, then copies them
 * into a CwKeyer::Settings and names them in one line of text. Take is called once per option and
 * value pair before Apply or Describe. It returns true for any name it owns, even when the value
 * is refused, and puts the reason in error, so a caller has to check error as well as the return
 * value. Apply and Describe make the same tests, so only the groups that were turned on reach the
 * settings or the text: a fading other than None, a non-zero triangle or S-curve rate, or any
 * second-station option.
 */
#include "bench/CwConditions.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Pairs each fading with the word that selects it. Take compares a --fading value with these words
// exactly, case included.
struct FadingName {
    CwConditions::Fading fading;
    const char* name;
};
constexpr std::array<FadingName, 4> kFadings{{
    {CwConditions::Fading::None, "none"},
    {CwConditions::Fading::Sine, "sine"},
    {CwConditions::Fading::Random, "random"},
    {CwConditions::Fading::Rayleigh, "rayleigh"},
}};

// Formats up to three doubles into a 160-byte buffer; snprintf cuts off longer text instead of
// overflowing. A format with fewer conversions simply ignores the unused b and c.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

bool CwConditions::Take(std::string_view name, const char* value, std::string& error) {
    if (name == "--fading") {
        for (const FadingName& f : kFadings) {
            if (value == std::string_view(f.name)) {
                fading_ = f.fading;
                return true;
            }
        }
        // A word not in the table still counts as taken: the return is true, error says why, and
        // fading_ keeps its earlier value.
        error = "--fading takes none, sine, random or rayleigh, not " + std::string(value);
        return true;
    }
    // A second text on its own turns the second station on, just as any --second-... number does.
    if (name == "--second-text") {
        secondText_ = value;
        second_ = true;
        return true;
    }
    // The numbers: where each goes, and whether it must be above zero.
    const struct {
        const char* name;
        // A member pointer lets the single parsing loop below write whichever field the name
        // selects.
        double CwConditions::*field;
        bool positive;
        bool second;
    } numbers[] = {
        {"--fade-hz", &CwConditions::fadeHz_, true, false},
        {"--fade-depth", &CwConditions::fadeDepthDb_, true, false},
        {"--fade-period", &CwConditions::fadePeriodSeconds_, true, false},
        {"--triangle", &CwConditions::triangleHzPerSecond_, false, false},
        {"--reverse", &CwConditions::reverseSeconds_, true, false},
        {"--s-curve", &CwConditions::sCurveHz_, false, false},
        {"--s-curve-seconds", &CwConditions::sCurveSeconds_, true, false},
        {"--s-curve-middle", &CwConditions::sCurveMiddleSeconds_, false, false},
        {"--second-offset", &CwConditions::secondOffsetHz_, false, true},
        {"--second-db", &CwConditions::secondDb_, false, true},
        {"--second-wpm", &CwConditions::secondWpm_, true, true},
    };
    for (const auto& number : numbers) {
        if (name != number.name) continue;
        char* end = nullptr;
        const double parsed = std::strtod(value, &end);
        // All of the value must be a number. "abc" leaves end at value, "10dB" leaves end on 'd',
        // and "inf" or "nan" fail isfinite. Where positive is set, 0 and negatives are refused, so
        // "--reverse 0" is an error. The triangle and S-curve rates may be negative or zero.
        if (end == value || *end != '\0' || !std::isfinite(parsed) || (number.positive && parsed <= 0)) {
            error = std::string(number.name) + " takes a" + (number.positive ? " positive" : "") +
                    " number, not " + value;
            return true;
        }
        this->*number.field = parsed;
        // second_ only ever turns on: once any --second-... number has been taken it stays true.
        second_ = second_ || number.second;
        return true;
    }
    // False lets the caller try the name as one of its own options.
    return false;
}

void CwConditions::Apply(CwKeyer::Settings& settings) const {
    // Sine and random fading share the depth and the period; randomFading is what tells them
    // apart.
    if (fading_ == Fading::Sine || fading_ == Fading::Random) {
        settings.fadeDepthDb = fadeDepthDb_;
        settings.fadePeriodSeconds = fadePeriodSeconds_;
        settings.randomFading = fading_ == Fading::Random;
    }
    if (fading_ == Fading::Rayleigh) settings.rayleighFadeHz = fadeHz_;
    // A zero rate means no triangle, so --reverse given alone changes nothing in the settings.
    if (triangleHzPerSecond_ != 0) {
        settings.triangleHzPerSecond = triangleHzPerSecond_;
        settings.triangleSeconds = reverseSeconds_;
    }
    // Likewise, with sCurveHz_ at 0 the S-curve's duration and middle are not copied, whatever
    // they were set to.
    if (sCurveHz_ != 0) {
        settings.sCurveHz = sCurveHz_;
        settings.sCurveSeconds = sCurveSeconds_;
        settings.sCurveMiddleSeconds = sCurveMiddleSeconds_;
    }
    if (second_) {
        settings.secondText = secondText_;
        settings.secondOffsetHz = secondOffsetHz_;
        settings.secondDb = secondDb_;
        settings.secondWpm = secondWpm_;
    }
}

// The parts are joined with ", ". The result is empty when Apply would change nothing.
std::string CwConditions::Describe() const {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    switch (fading_) {
    case Fading::None: break;
    case Fading::Sine: add(Format("sine fading %g dB every %g s", fadeDepthDb_, fadePeriodSeconds_)); break;
    case Fading::Random:
        // The text gives half the period: with --fade-period 8 it reads "a level every 4 s".
        add(Format("random fading to -%g dB, a level every %g s", fadeDepthDb_, fadePeriodSeconds_ / 2));
        break;
    case Fading::Rayleigh: add(Format("Rayleigh fading %g Hz", fadeHz_)); break;
    }
    // Only the size of the rate is shown, after "+-", so 50 and -50 give the same text.
    if (triangleHzPerSecond_ != 0)
        add(Format("triangle drift +-%g Hz/s turning every %g s", std::abs(triangleHzPerSecond_),
                   reverseSeconds_));
    if (sCurveHz_ != 0)
        add(Format("S-curve +-%g Hz, %g s steep, middle at %g s", std::abs(sCurveHz_), sCurveSeconds_,
                   sCurveMiddleSeconds_));
    if (second_)
        add(Format("second station %+g Hz %+g dB %g WPM", secondOffsetHz_, secondDb_, secondWpm_) + " \"" +
            secondText_ + "\"");
    return text;
}

// Each line gets the indent in front and a newline after it; the numbers shown are the fields'
// defaults.
std::string CwConditions::Usage(std::string_view indent) {
    const char* lines[] = {
        "[--fading none|sine|random|rayleigh] [--fade-hz 0.2] [--fade-depth 10] [--fade-period 8]",
        "[--triangle HZ_PER_S] [--reverse 4] [--s-curve HZ] [--s-curve-seconds 30] [--s-curve-middle 90]",
        "[--second-offset 150] [--second-db 0] [--second-wpm 18] [--second-text TEXT]",
    };
    std::string usage;
    for (const char* line : lines) usage += std::string(indent) + line + "\n";
    return usage;
}
