#pragma once
// The preset list: its rows and groups, store, clear, rename, view, Out Copy and Out Paste.

#include "presets/Speichertasten.h"

#include <cstdint>
#include <string>

namespace quenthal {

class TFmGenerator;

// The "Details" text of a key, as the list shows it; empty for a free key.
std::string PresetDetailsText(const TSpeichertaste& key);

// The name a store proposes for the visible page's signal (e.g. 1000Hz/-3dB).
std::string ProposedPresetName(TFmGenerator& window);

class TPresetList {
public:
    explicit TPresetList(TFmGenerator& window);

    void ZeigeSpeichertasten();
    void rzListViewSpeichertastenDblClick();
    void rzListViewSpeichertastenSelectItem(int32_t item, bool selected);
    void rzListViewSpeichertastenEdited(int32_t item, const std::string& text);
    void RadioGroup1Click();
    void TimerGUIHelperTimer();
    void Signal_copyClick();
    void Paste1Click();

private:
    void StoreIntoKey(int32_t index);
    void ClearKey(int32_t index);
    void WritePresetFile();

    TFmGenerator& G;
    bool FRefreshPending = false;
    // The output "Out Copy" remembered; -1 until the first copy.
    int32_t FCopiedOutput = -1;
};

}  // namespace quenthal
