#pragma once
// The style cycle, the Info box and Help.

namespace quenthal {

class TFmGenerator;

class TWindowExtras {
public:
    explicit TWindowExtras(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
