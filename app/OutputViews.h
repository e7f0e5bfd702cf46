#pragma once
// The sine and square output lists, their selection, the marker and the per-output mute toggle.

namespace quenthal {

class TFmGenerator;

class TOutputViews {
public:
    explicit TOutputViews(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
