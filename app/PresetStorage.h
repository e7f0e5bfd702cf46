#pragma once
// The preset file in the window: Load, Save as, and the last setting at shutdown and start.

namespace quenthal {

class TFmGenerator;

class TPresetStorage {
public:
    explicit TPresetStorage(TFmGenerator& window);

    void Load1Click();
    void Saveas1Click();
    void StoreLastGeneratorSetting();
    void ReStoreLastGeneratorSetting();

private:
    TFmGenerator& G;
};

}  // namespace quenthal
