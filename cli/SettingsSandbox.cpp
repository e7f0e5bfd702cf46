/*
 * Sets up a private folder for one run and removes it with everything in it when the object goes.
 * The constructor reads the user's Qth.ini if present and copies the preset file it names. It then
 * points the ini at that copy, replaces the driver and rate if requested, and writes the result as
 * the private Qth.ini. It also creates the config/Quenthal and loaded subfolders that
 * DriverConfigHome and CopyIn later use.
 */
#include "cli/SettingsSandbox.h"

#include "platform/FileRead.h"
#include "platform/IniProfile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace quenthal::cli {

namespace fs = std::filesystem;

namespace {

std::string MakePrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR is used unless it is unset or empty, in which case /tmp is used.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quenthal-cli.XXXXXX";
    // mkdtemp replaces the XXXXXX in place and creates the folder with owner-only access.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a private folder in " + pattern);
    return pattern;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) throw std::runtime_error("Cannot write " + path);
}

}  // namespace

TSettingsSandbox::TSettingsSandbox(const TFolders& userFolders, const TSandboxRequest& request)
    : FFolder(MakePrivateFolder()) {
    // A constructor that throws gets no destructor call, so the folder is removed here before
    // rethrowing.
    try {
        std::string bytes;
        TIniDocument ini;
        // A missing or unreadable settings file leaves an empty document, so the defaults apply.
        if (ReadWholeFile(userFolders.SettingsFilePath(), bytes) == TReadResult::Read) ini = TIniDocument::Parse(bytes);

        // The preset file the window would use, copied under its own name.
        const std::string presetPath =
            ResolvePresetFilePath(ini.ReadString("PreSet", "file").value_or(kDefaultPresetFile), userFolders.PresetFolder());
        const std::string privatePreset = (fs::path(FFolder) / fs::path(presetPath).filename()).string();
        std::error_code error;
        // Copy errors are ignored. The ini below still names the private path, even when no preset
        // file could be copied.
        if (fs::is_regular_file(presetPath, error)) fs::copy_file(presetPath, privatePreset, error);
        // The window's writes to presets go to the private copy, never to the user's file.
        ini.WriteString("PreSet", "file", privatePreset);
        if (request.Driver) ini.WriteString("Audio", "Driver Name", *request.Driver);
        if (request.SampleRate) ini.WriteString("Audio", "SR", *request.SampleRate);
        WriteText(Places().stIniPath, ini.Serialize());
        fs::create_directories(fs::path(DriverConfigHome()) / "Quenthal");
        fs::create_directories(fs::path(FFolder) / "loaded");
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(FFolder, ignored);
        throw;
    }
}

TSettingsSandbox::~TSettingsSandbox() {
    std::error_code ignored;
    fs::remove_all(FFolder, ignored);
}

TSettingsPlaces TSettingsSandbox::Places() const {
    return {(fs::path(FFolder) / "Qth.ini").string(), FFolder};
}

std::string TSettingsSandbox::CopyIn(const std::string& path) const {
    const std::string copy = (fs::path(FFolder) / "loaded" / fs::path(path).filename()).string();
    std::error_code error;
    // Files share one folder by name, so loading a second file with the same name replaces the
    // first copy.
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, error);
    if (error) throw std::runtime_error("Cannot read " + path + ": " + error.message());
    return copy;
}

std::string TSettingsSandbox::DriverConfigHome() const { return (fs::path(FFolder) / "config").string(); }

}  // namespace quenthal::cli
