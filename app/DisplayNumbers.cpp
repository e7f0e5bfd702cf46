/*
 * Converts the text and values of the window's value displays: decimal and integer parsing, linear
 * gain to dB, and dB to a whole-dB spin step that is held to 32 bits.
 */
#include "app/DisplayNumbers.h"

#include "app/NumberFormats.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quenthal {

std::optional<double> DisplayNumber(const std::string& text) { return ParseFloat(text); }

int32_t DisplayInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping once the value passes INT32_MAX + 1 keeps the int64 from overflowing while
        // still letting "-2147483648" through; the last digit read is left unconsumed, so end
        // differs from the size and the text throws.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) break;
    }
    size_t end = i;
    while (end < text.size() && text[end] == ' ') ++end;
    const int64_t signedValue = negative ? -value : value;
    if (i == firstDigit || end != text.size() || signedValue > std::numeric_limits<int32_t>::max() ||
        signedValue < std::numeric_limits<int32_t>::min())
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    return static_cast<int32_t>(signedValue);
}

double GainToDb(double gain) { return 20.0 * std::log10(gain); }

int32_t SpinValueOfDb(double db) {
    const double rounded = std::nearbyint(db);
    // NaN and both infinities, such as GainToDb(0), fail the finite check and take -100.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max())
        return -100;
    return static_cast<int32_t>(rounded);
}

}  // namespace quenthal
