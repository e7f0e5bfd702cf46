#pragma once
// The sine page's handlers: frequency, gain, Off, Reset, sines per output, All Out1, burst switch.

#include <cstdint>
#include <vector>

namespace quenthal {

class TFmGenerator;

class TSinePage {
public:
    explicit TSinePage(TFmGenerator& window);

    void CbIdenticalChannelsSineClick();
    void SeSineCountChange();
    void EdFrequency2Change();
    void EdSineGain2Change();
    void spSineGainOffClick();
    void sbSineMuteAllClick();
    void CbTimeLimitClick();

private:
    // The outputs a sine change goes to: the selected one, or all of them under "All Out1". Empty
    // while no device has built the sine bank or nothing valid is selected.
    std::vector<int32_t> TargetOutputs() const;
    // The selected sine; -1 when the selection is outside the bank.
    int32_t SelectedSine() const;

    TFmGenerator& G;
};

}  // namespace quenthal
