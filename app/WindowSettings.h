#pragma once
// Qth.ini for the window: INIRead and iniWrite over the settings layer. Values that cannot belong to
// a usable window (a size of a million pixels, page 9, a NaN calibration) are brought into range
// when read, and the file is always written with sane values.

#include "settings/SettingsFlow.h"

namespace quenthal {

class TFmGenerator;

class TWindowSettings : public ISettingsWindow {
public:
    explicit TWindowSettings(TFmGenerator& window);

    void INIRead(bool boCreateManualSpeichertasten);
    void iniWrite();

    // What is read, kept in range.
    static TWindowBounds SaneBounds(const TWindowBounds& bounds);
    static void MakeSaneForWindow(TQthSettings& settings);
    // What is written: the same ranges, whatever the state got since.
    static TQthSettings SaneForFile(const TQthSettings& settings);

    // ---- ISettingsWindow ----
    TWindowBounds WindowBounds() const override;
    void ApplyWindowBounds(const TWindowBounds& bounds) override;
    int32_t MasterSliderPosition() const override;
    void SetMasterSliderPosition(int32_t position) override;
    std::string DriverSelectionText() const override;
    std::string SampleRateSelectionText() const override;
    void ReportPresetFolderFailure() override;
    void WriteFactoryPresets(const std::string& presetPath) override;
    void ShowPresetFileName(const std::string& fileName) override;

private:
    TFmGenerator& G;
};

}  // namespace quenthal
