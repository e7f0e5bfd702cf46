#pragma once
// Typing into the LED displays, the checks at Enter, and the spin buttons.

#include <cstdint>
#include <string>

namespace quenthal {

class TFmGenerator;
class TLedDisplayModel;
class TSpinButtonsModel;

// What a display holds; the edit code of display n is n * 16 + its kind.
enum class TDisplayKind : uint16_t { Frequency = 0, Gain = 1, Count = 2 };

class TValueEntry {
public:
    explicit TValueEntry(TFmGenerator& window);

    void ToggleDisplayEdit(TLedDisplayModel& display);
    void DisplayKeyInput(TLedDisplayModel& display, uint16_t key, uint16_t editCode);

    // A gain spin pair beside display number `number` (1, 3, 7, 8 or 9): one dB down or up.
    void GainSpinClick(uint16_t number, bool boUp);
    // The burst length spin pair: one frame down or up, then applied as an Enter on its display.
    void BurstSpinClick(bool boUp);

private:
    void EnterSteps(TLedDisplayModel& display, std::string text, uint16_t number, TDisplayKind kind);
    // The frequency check of Enter: half the engine's rate at most, 10 Hz at least; message 301 for
    // a text that is no number, which is then kept as it is.
    std::string ValidFrequencyText(std::string text);
    void ApplyGain(uint16_t number);

    TFmGenerator& G;
};

}  // namespace quenthal
