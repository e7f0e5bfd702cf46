#pragma once
// The sweep page's handlers: start, stop, gain, duration, loop, and its refresh from the generator.

namespace quenthal {

class TFmGenerator;

class TSweepPage {
public:
    explicit TSweepPage(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
