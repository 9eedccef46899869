#pragma once

#include "testkit/CwKeyer.h"

#include <string>
#include <string_view>

// The conditions of the air a generated pass is made in, as zorv-cw-snr and
// zorv-make-audio take them from the command line: the fading (sine, random
// or Rayleigh), the Doppler's triangle or S-curve, and a second station near
// the tone. Left alone they change nothing in the keyer's settings.
//
//   --fading none|sine|random|rayleigh  --fade-hz 0.2  --fade-depth 10  --fade-period 8
//   --triangle HZ_PER_S  --reverse 4
//   --s-curve HZ  --s-curve-seconds 30  --s-curve-middle 90
//   --second-offset 150  --second-db 0  --second-wpm 18  --second-text "CQ CQ DE N0CALL N0CALL K"
class CwConditions {
public:
    // Takes an option and its value; false when the name is none of the
    // above. A value that cannot be taken sets error to say why.
    bool Take(std::string_view name, const char* value, std::string& error);
    void Apply(CwKeyer::Settings& settings) const;
    // What was asked for, for a header line ("Rayleigh fading 0.2 Hz, ...");
    // empty when nothing was.
    std::string Describe() const;
    // The options, as lines for a usage message, each after indent.
    static std::string Usage(std::string_view indent);

    enum class Fading { None, Sine, Random, Rayleigh };

private:
    Fading fading_ = Fading::None;
    double fadeHz_ = 0.2;
    double fadeDepthDb_ = 10;
    double fadePeriodSeconds_ = 8;
    double triangleHzPerSecond_ = 0;
    double reverseSeconds_ = 4;
    double sCurveHz_ = 0;
    double sCurveSeconds_ = 30;
    double sCurveMiddleSeconds_ = 90;
    bool second_ = false;  // any --second-... option turns the second station on
    std::string secondText_ = "CQ CQ DE N0CALL N0CALL K";
    double secondOffsetHz_ = 150;
    double secondDb_ = 0;
    double secondWpm_ = 18;
};
