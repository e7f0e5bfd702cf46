#pragma once
// The sweep page's handlers: start and stop frequency, gain, duration, loop, and its refresh.

namespace quenthal {

class TFmGenerator;

class TSweepPage {
public:
    explicit TSweepPage(TFmGenerator& window);

    void EdStartFreqChange();
    void EdEndFreqChange();
    void EdGainSweepChange();
    void trSweepDurationSecChange();
    void cbSweepLoopClick();
    void CbChannelSweepChange();

private:
    TFmGenerator& G;
};

}  // namespace quenthal
