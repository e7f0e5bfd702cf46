#pragma once
// The master gain slider, its display and the mute button.

namespace quenthal {

class TFmGenerator;

class TMasterGainPart {
public:
    explicit TMasterGainPart(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
