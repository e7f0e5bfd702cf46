#pragma once
// A driver's settings panel. The driver modules link no window toolkit (the command line front end
// loads them on machines without a display), so the panel is a program of its own,
// quenthal-driver-panel, that edits one section of the driver's INI file from a description of its
// keys given on its command line. ControlPanel starts it and returns at once: the host's window keeps
// running, and the saved values take effect the next time the driver is opened.

#include "asio/AsioDriverInterface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenthal::drivers {

inline constexpr const char* kPanelProgramName = "quenthal-driver-panel";

// One key of the section as the panel shows it: an editor of its kind and the value in effect now.
struct TPanelKey {
    std::string Name;
    std::string Kind;   // "integer", "choice", "text" or "file"
    std::string Allowed;   // integer "low..high"; choice "value=label|value=label"; file a dialog filter
    std::string Value;

    static TPanelKey Integer(std::string name, int64_t low, int64_t high, int64_t value);
    static TPanelKey Choice(std::string name, const std::vector<std::pair<std::string, std::string>>& items,
                            std::string value);
    static TPanelKey Text(std::string name, std::string value);
    static TPanelKey File(std::string name, std::string filter, std::string value);
};

struct TPanelRequest {
    std::string IniPath;
    std::string Section;
    std::string Title;  // the device's name, for the panel's caption
    std::vector<TPanelKey> Keys;
};

// The panel's command line after the program name:
//   --detach --ini PATH --section NAME --title TEXT {--key NAME KIND ALLOWED VALUE}
std::vector<std::string> PanelArguments(const TPanelRequest& request);

// What the spawn decision looks at, so it can be judged without touching the process.
struct TPanelSurroundings {
    std::optional<std::string> Display;         // $DISPLAY
    std::optional<std::string> WaylandDisplay;  // $WAYLAND_DISPLAY
    std::string ExecutablePath;                 // of the running program (/proc/self/exe)
    std::string InstallBinFolder;               // <prefix>/bin
};
TPanelSurroundings CurrentPanelSurroundings();

// The panel program to start: beside the running program first, then in the install prefix; nullopt
// when there is no display to show it on or no executable panel program.
std::optional<std::string> ChoosePanelProgram(const TPanelSurroundings& surroundings);

// Starts the program with the arguments and waits only for its first process, which hands the
// window to a process of its own and ends (--detach), so no child is left for the host to reap.
// True when that first process ended with success.
bool SpawnPanel(const std::string& program, const std::vector<std::string>& arguments);

// The whole of a driver's ControlPanel: kAsioOK when the panel started, kAsioNotPresent when it
// cannot be shown (no display, no panel program, or it failed to start).
TAsioError OpenControlPanel(const TPanelRequest& request);

}  // namespace quenthal::drivers
