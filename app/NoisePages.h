#pragma once
// The white and pink pages: their gains and the white noise distribution.

namespace quenthal {

class TFmGenerator;

class TNoisePages {
public:
    explicit TNoisePages(TFmGenerator& window);

    void SeWhiteNoiseGainChange();
    void SePinkNoiseGainChange();
    void RbRectangleClick();
    void RbTriangleClick();

private:
    TFmGenerator& G;
};

}  // namespace quenthal
