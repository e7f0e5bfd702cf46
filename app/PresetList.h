#pragma once
// The preset list: its rows and groups, store, clear, rename, view, Out Copy and Out Paste.

namespace quenthal {

class TFmGenerator;

class TPresetList {
public:
    explicit TPresetList(TFmGenerator& window);

private:
    TFmGenerator& G;
};

}  // namespace quenthal
