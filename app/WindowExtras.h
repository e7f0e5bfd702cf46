#pragma once
// The style cycle, the Info box and Help.

#include <array>
#include <string>

namespace quenthal {

class TFmGenerator;

class TWindowExtras {
public:
    // Index 0 to 3 of the setting "Style".
    static constexpr std::array<const char*, 4> kStyleNames = {"Silver", "Stellar", "Sterling", "Jet"};

    explicit TWindowExtras(TFmGenerator& window);

    void SetStyle(bool boOnlySet);
    void Style1Click();
    void Info1Click();
    void Help1Click();

    // The manual to open for a program installed as programFile (<prefix>/bin/<name>): the
    // installed HTML manual in the interface language, else the English one, else the README.
    static std::string ManualPath(const std::string& programFile, bool german);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
