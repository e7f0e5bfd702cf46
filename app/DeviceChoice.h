#pragma once
// The footer's audio interface: driver choice, sample rates, buffer and burst labels, control panel.

namespace quenthal {

class TFmGenerator;

class TDeviceChoice {
public:
    explicit TDeviceChoice(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
