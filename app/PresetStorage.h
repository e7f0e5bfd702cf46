#pragma once
// The preset file in the window: Load, Save as, and the last setting at shutdown and start.

namespace quenthal {

class TFmGenerator;

class TPresetStorage {
public:
    explicit TPresetStorage(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
