#pragma once
// Capturing the engine into a memory key and applying a key to the engine.

namespace quenthal {

class TFmGenerator;

class TPresetApply {
public:
    explicit TPresetApply(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
