#pragma once
// Start, stop with the fade-out wait, the activity timer with sweep and burst end, the page change.

namespace quenthal {

class TFmGenerator;

class TTransport {
public:
    explicit TTransport(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
