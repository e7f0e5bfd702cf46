/*
 * Loads and saves preset files through the file dialogs, and keeps the generator's last setting.
 * Loading replaces the preset table and makes the chosen file the current preset file; Save as
 * only copies the current file. Storing captures the five kinds, in order, into keys 0 to 4 of the
 * last-setting table and writes them using the current preset file's path. Restoring loads those
 * keys and applies all five in turn; each apply selects its kind's page, so the last valid key
 * applied decides the page left visible.
 */
#include "app/PresetStorage.h"

#include "app/GenMain.h"
#include "app/PresetApply.h"
#include "app/Utilities.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "presets/LastSetting.h"
#include "presets/PresetFile.h"

#include <filesystem>
#include <system_error>

namespace quenthal {

namespace {

constexpr const char* kPresetFilter = "*.*|*.*|Preset|*.qth";
constexpr const char* kPresetExtension = "qth";

// The error_code overload gives false for a missing or unreadable path instead of throwing.
bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

TPresetStorage::TPresetStorage(TFmGenerator& window) : G(window) {
    TGeneratorControls& C = G.Controls();
    C.Load1.OnClick = [this] { G.Load1Click(); };
    C.Saveas1.OnClick = [this] { G.Saveas1Click(); };
}

void TPresetStorage::Load1Click() {
    TFileDialog dialog;
    dialog.stFilter = kPresetFilter;
    dialog.stDefaultExt = kPresetExtension;
    const std::optional<std::string> chosen = Dialogs().OpenFile(dialog);
    if (!chosen || !FileExists(*chosen)) return;
    // Read first: a file that is not a preset file is refused with the table and the path of the
    // current preset file kept, so later changes cannot overwrite the refused file.
    LoadPresetFile(*chosen, G.PresetTables->PresetTable);
    G.Settings.stPresetFile = *chosen;
    G.Controls().StatusBar1.SetPanelText(0, ExtractFileName(*chosen));
    G.ZeigeSpeichertasten();
}

void TPresetStorage::Saveas1Click() {
    TFileDialog dialog;
    dialog.stFileName = G.Settings.stPresetFile;
    dialog.stFilter = kPresetFilter;
    dialog.stDefaultExt = kPresetExtension;
    const std::optional<std::string> chosen = Dialogs().SaveFile(dialog);
    if (!chosen) return;
    // A copy only: later changes still go to the current preset file.
    CopyFileChecked(G.Settings.stPresetFile, *chosen);
}

void TPresetStorage::StoreLastGeneratorSetting() {
    if (G.LastSettingBlocked) return;
    tSpeichertasten& table = G.PresetTables->LastSettingTable;
    // Kind i goes into key i with the name at position i, the order in which the restore applies
    // them back.
    const uint8_t kinds[] = {SignalKind::Sine, SignalKind::Square, SignalKind::Sweep, SignalKind::Pink,
                             SignalKind::White};
    for (int i = 0; i < 5; ++i) CaptureSignalKind(G, kinds[i], i, table, kLastSettingKeyNames[static_cast<size_t>(i)]);
    SaveLastSettingFile(G.Settings.stPresetFile, table);
}

void TPresetStorage::ReStoreLastGeneratorSetting() {
    if (G.LastSettingBlocked || G.Core().ChannelCount() == 0) return;
    tSpeichertasten& table = G.PresetTables->LastSettingTable;
    if (!LoadLastSettingFile(G.Settings.stPresetFile, table)) return;
    // Each key is applied in full, stopping and restarting the output; a key that fails
    // KeyCanBeApplied shows its error, and the next key is still tried.
    for (uint8_t i = 0; i < 5; ++i) G.LadeSignalAusSpeichertaste(i, table);
}

// ---- The window's entry points ----
void TFmGenerator::Load1Click() { FPresetStorage->Load1Click(); }
void TFmGenerator::Saveas1Click() { FPresetStorage->Saveas1Click(); }
void TFmGenerator::StoreLastGeneratorSetting() { FPresetStorage->StoreLastGeneratorSetting(); }
void TFmGenerator::ReStoreLastGeneratorSetting() { FPresetStorage->ReStoreLastGeneratorSetting(); }

}  // namespace quenthal
