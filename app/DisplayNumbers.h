#pragma once
// Reading and writing the numbers of the window's value displays: a display's text as a decimal
// number or an integer, a linear gain as dB, and dB as the whole-dB step base of a spin button pair.

#include <cstdint>
#include <optional>
#include <string>

namespace quenthal {

// The text as a decimal number with the user's separator; nullopt when it is not one.
std::optional<double> DisplayNumber(const std::string& text);

// The text as an integer, as the old integer conversion read it: blanks around it and a sign
// allowed. Throws std::invalid_argument "'<text>' is not a valid integer value" otherwise, which
// the window's error display shows; values beyond 32 bits count as not valid.
int32_t DisplayInteger(const std::string& text);

// 20 log10(gain); -INF for a gain of 0.
double GainToDb(double gain);

// dB rounded to the nearest whole dB (an exact half to the even one) for a gain spin's step base;
// a silent gain (-INF dB) or anything beyond 32 bits takes the spin's lowest step, -100.
int32_t SpinValueOfDb(double db);

}  // namespace quenthal
