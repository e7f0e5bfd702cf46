#pragma once
// The window's files for one command line run: Qth.ini and the preset file it names are copied
// from the user's folders into a private folder, and the window is pointed there. So the window
// reads the user's settings and presets exactly as it would, while everything it writes (Qth.ini at
// a driver change, the style and at the end, the factory keys into the preset file, last.qth at the
// end) lands in the copy, which goes when the run ends. The user's files are never written.

#include "platform/Folders.h"
#include "settings/SettingsFlow.h"

#include <optional>
#include <string>

namespace quenthal::cli {

struct TSandboxRequest {
    // Replace the driver and the sample rate that the copied Qth.ini names, so the window's own
    // device choice at creation picks what the command line asks for.
    std::optional<std::string> Driver;
    std::optional<std::string> SampleRate;
};

class TSettingsSandbox {
public:
    // Throws std::runtime_error when the private folder cannot be made.
    TSettingsSandbox(const TFolders& userFolders, const TSandboxRequest& request);
    ~TSettingsSandbox();
    TSettingsSandbox(const TSettingsSandbox&) = delete;
    TSettingsSandbox& operator=(const TSettingsSandbox&) = delete;

    const std::string& Folder() const { return FFolder; }
    TSettingsPlaces Places() const;
    // A copy of the file inside the private folder (for "Preset Load..."); throws when it cannot be copied.
    std::string CopyIn(const std::string& path) const;
    // A private configuration folder for drivers (XDG_CONFIG_HOME of this run).
    std::string DriverConfigHome() const;

private:
    std::string FFolder;
};

}  // namespace quenthal::cli
