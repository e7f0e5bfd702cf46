#pragma once
// The master gain slider, its display and the mute button.

#include <cstdint>

namespace quenthal {

class TFmGenerator;

class TMasterGainPart {
public:
    explicit TMasterGainPart(TFmGenerator& window);

    void TbVolumeLChange();
    void sbMuteLClick();

private:
    TFmGenerator& G;
    // Where the slider stood when Mute went down; Mute's release returns there.
    int32_t FPositionBeforeMute = 0;
};

}  // namespace quenthal
