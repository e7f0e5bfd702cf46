/*
 * Builds the command line's output. JSON text is put together from strings: JsonString quotes one
 * value, TJsonObject keeps key and JSON-text pairs in insertion order, and JsonArray joins
 * already-encoded values. TProgressLine redraws one status line in place, and only when stdout is
 * a terminal.
 */
#include "cli/Report.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace quenthal::cli {

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Bytes of 0x80 and above are copied unchanged, so UTF-8 text passes through as it is.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

TJsonObject& TJsonObject::Add(const std::string& key, double value) {
    // NaN and infinities have no JSON form, so they are written as null.
    if (!std::isfinite(value)) return Raw(key, "null");
    char text[32];
    // 15 significant digits: 0.1 gives "0.1", and 1e20 gives "1e+20".
    std::snprintf(text, sizeof text, "%.15g", value);
    return Raw(key, text);
}

TJsonObject& TJsonObject::Raw(const std::string& key, const std::string& json) {
    // The value goes in verbatim and keys are not checked, so adding the same key twice writes it
    // twice.
    FMembers.emplace_back(key, json);
    return *this;
}

std::string TJsonObject::Text() const {
    std::string out = "{";
    for (size_t i = 0; i < FMembers.size(); ++i)
        out += (i ? ", " : "") + JsonString(FMembers[i].first) + ": " + FMembers[i].second;
    return out + "}";
}

std::string JsonArray(const std::vector<std::string>& jsonValues) {
    std::string out = "[";
    for (size_t i = 0; i < jsonValues.size(); ++i) out += (i ? ", " : "") + jsonValues[i];
    return out + "]";
}

// Decided once, when the line is made.
TProgressLine::TProgressLine() : FTerminal(::isatty(STDOUT_FILENO) == 1) {}

void TProgressLine::Update(double elapsed, double total, std::optional<int64_t> blocks, std::optional<int64_t> xruns) {
    if (!FTerminal) return;
    constexpr int kWidth = 30;
    std::string bar;
    if (total > 0) {
        // 5 s of 20 s gives 0.25 × 30 = 7.5, rounded to 8 '#' and 22 '.'. Elapsed time past the
        // total fills the bar but never overflows it.
        const int filled = static_cast<int>(std::lround(std::min(1.0, elapsed / total) * kWidth));
        bar = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '.') + "] ";
    }
    char line[160];
    if (total > 0)
        std::snprintf(line, sizeof line, "%s%.1f/%.1f s", bar.c_str(), elapsed, total);
    else
        std::snprintf(line, sizeof line, "%.1f s (Ctrl-C stops)", elapsed);
    std::string text = line;
    if (blocks) text += "  blocks " + std::to_string(*blocks);
    if (xruns) text += "  xruns " + std::to_string(*xruns);
    // \r returns to the line start and \033[K clears what is left of the longer previous line.
    std::fprintf(stdout, "\r\033[K%s", text.c_str());
    std::fflush(stdout);
    FDrawn = true;
}

void TProgressLine::Finish() {
    // Does nothing when no line was drawn, so output that follows is not disturbed.
    if (!FTerminal || !FDrawn) return;
    std::fprintf(stdout, "\r\033[K");
    std::fflush(stdout);
    FDrawn = false;
}

}  // namespace quenthal::cli
