#pragma once
// Typing into the LED displays, the checks at Enter, and the spin buttons.

namespace quenthal {

class TFmGenerator;

class TValueEntry {
public:
    explicit TValueEntry(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
