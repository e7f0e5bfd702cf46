#pragma once
// What the command line prints: the progress line on a terminal, and the JSON summary.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenthal::cli {

// A JSON string literal.
std::string JsonString(const std::string& text);

// One flat JSON object, keys in the order they were added.
class TJsonObject {
public:
    TJsonObject& Add(const std::string& key, const std::string& value) { return Raw(key, JsonString(value)); }
    TJsonObject& Add(const std::string& key, const char* value) { return Raw(key, JsonString(value)); }
    TJsonObject& Add(const std::string& key, int64_t value) { return Raw(key, std::to_string(value)); }
    TJsonObject& Add(const std::string& key, int32_t value) { return Raw(key, std::to_string(value)); }
    TJsonObject& Add(const std::string& key, double value);
    TJsonObject& Add(const std::string& key, bool value) { return Raw(key, value ? "true" : "false"); }
    TJsonObject& Raw(const std::string& key, const std::string& json);
    std::string Text() const;

private:
    std::vector<std::pair<std::string, std::string>> FMembers;
};

std::string JsonArray(const std::vector<std::string>& jsonValues);

// "elapsed/total, blocks, xruns" redrawn in place while stdout is a terminal; silent otherwise.
class TProgressLine {
public:
    TProgressLine();
    bool Shown() const { return FTerminal; }
    // total <= 0: open-ended (until Ctrl-C).
    void Update(double elapsedSeconds, double totalSeconds, std::optional<int64_t> blocks, std::optional<int64_t> xruns);
    // Clears the line, so what follows starts at the left.
    void Finish();

private:
    bool FTerminal;
    bool FDrawn = false;
};

}  // namespace quenthal::cli
