#pragma once
// The square page's handlers: frequency, gain, duty ratio, All Out1.

namespace quenthal {

class TFmGenerator;

class TSquarePage {
public:
    explicit TSquarePage(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
