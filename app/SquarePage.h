#pragma once
// The square page's handlers: frequency, gain, duty ratio and All Out1.

#include <cstdint>
#include <vector>

namespace quenthal {

class TFmGenerator;

class TSquarePage {
public:
    explicit TSquarePage(TFmGenerator& window);

    void EdSquareFrequency2Change();
    void EdSquareGain2Change();
    void rect_tbratioChange();
    void CbIdenticalChannelsSqaureClick();

private:
    // The selected output, or -1 while there is none in the engine.
    int32_t SelectedOutput() const;
    // The selected output, or every output under "All Out1".
    std::vector<int32_t> TargetOutputs() const;

    TFmGenerator& G;
};

}  // namespace quenthal
