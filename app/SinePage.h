#pragma once
// The sine page's handlers: frequency, gain, Off, Reset, sines per output, All Out1, burst switch.

namespace quenthal {

class TFmGenerator;

class TSinePage {
public:
    explicit TSinePage(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
