#include "app/WindowSettings.h"

#include "app/GenMain.h"
#include "app/SettingsSupport.h"
#include "presets/PresetFile.h"
#include "presets/Speichertasten.h"

#include <cmath>

namespace quenthal {

namespace {

// No desktop is larger than this; anything beyond is a damaged value, not a window.
constexpr int32_t kLargestScreenSpan = 16384;
constexpr int32_t kPageCount = 5;
constexpr int32_t kPresetViewCount = 3;

bool Within(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

TWindowSettings::TWindowSettings(TFmGenerator& window) : G(window) {}

TWindowBounds TWindowSettings::SaneBounds(const TWindowBounds& bounds) {
    const TWindowBounds design;
    TWindowBounds sane = bounds;
    // A window may sit left of or above the primary screen, but not a desktop width away.
    if (!Within(sane.iLeft, -kLargestScreenSpan, kLargestScreenSpan)) sane.iLeft = design.iLeft;
    if (!Within(sane.iTop, -kLargestScreenSpan, kLargestScreenSpan)) sane.iTop = design.iTop;
    if (!Within(sane.iWidth, 1, kLargestScreenSpan)) sane.iWidth = design.iWidth;
    if (!Within(sane.iHeight, 1, kLargestScreenSpan)) sane.iHeight = design.iHeight;
    return sane;
}

void TWindowSettings::MakeSaneForWindow(TQthSettings& settings) {
    const TQthSettings defaults;
    settings.Bounds = SaneBounds(settings.Bounds);
    if (settings.bSignalPage >= kPageCount) settings.bSignalPage = defaults.bSignalPage;
    if (!Within(settings.iPreSetFilter, 0, kPresetViewCount - 1)) settings.iPreSetFilter = defaults.iPreSetFilter;
    if (!Within(settings.iMasterG, 0, kMasterSliderMax)) settings.iMasterG = defaults.iMasterG;
    if (!std::isfinite(settings.fCalGain)) settings.fCalGain = 0;
    if (!std::isfinite(settings.fCalmV)) settings.fCalmV = 0;
    // A unit above 2 shows mV and the unit command turns it into 0; a negative one would take
    // several presses of that command to reach a real unit.
    if (settings.iUnit < 0) settings.iUnit = defaults.iUnit;
    // A style index above 3 stays: it applies no style, and the style command starts at Silver.
}

TQthSettings TWindowSettings::SaneForFile(const TQthSettings& settings) {
    TQthSettings sane = settings;
    MakeSaneForWindow(sane);
    return sane;
}

void TWindowSettings::INIRead(bool boCreateManualSpeichertasten) {
    const TLocaleNumberText numbers;
    TQthSettings settings = RunIniRead(G.Environment().Places, *this, numbers, boCreateManualSpeichertasten);
    MakeSaneForWindow(settings);
    G.Settings = settings;
}

void TWindowSettings::iniWrite() {
    const TLocaleNumberText numbers;
    RunIniWrite(G.Environment().Places, *this, SaneForFile(G.Settings), numbers);
}

TWindowBounds TWindowSettings::WindowBounds() const {
    const TFormModel& form = G.Controls().Form;
    return TWindowBounds{form.Left(), form.Top(), form.Width(), form.Height()};
}

void TWindowSettings::ApplyWindowBounds(const TWindowBounds& bounds) {
    const TWindowBounds sane = SaneBounds(bounds);
    G.Controls().Form.SetBounds(sane.iLeft, sane.iTop, sane.iWidth, sane.iHeight);
}

int32_t TWindowSettings::MasterSliderPosition() const { return G.Controls().TbVolumeL.Position(); }

void TWindowSettings::SetMasterSliderPosition(int32_t position) { G.Controls().TbVolumeL.SetPosition(position); }

std::string TWindowSettings::DriverSelectionText() const { return G.Controls().DriverCombo.Text(); }

std::string TWindowSettings::SampleRateSelectionText() const { return G.Controls().cbSampleRates.Text(); }

void TWindowSettings::ReportPresetFolderFailure() { ShowPresetFolderError(); }

void TWindowSettings::WriteFactoryPresets(const std::string& presetPath) {
    quenthal::WriteFactoryPresets(G.PresetTables->PresetTable);
    SavePresetFile(presetPath, G.PresetTables->PresetTable);
}

void TWindowSettings::ShowPresetFileName(const std::string& fileName) {
    G.Controls().StatusBar1.SetPanelText(0, fileName);
}

// ---- TFmGenerator's entry points of the settings file ----

void TFmGenerator::INIRead(bool boCreateManualSpeichertasten) { FWindowSettings->INIRead(boCreateManualSpeichertasten); }
void TFmGenerator::iniWrite() { FWindowSettings->iniWrite(); }

}  // namespace quenthal
