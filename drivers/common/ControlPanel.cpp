/*
 * Builds and launches a driver's settings panel as a separate program. PanelArguments flattens a
 * TPanelRequest's keys into a command line. CurrentPanelSurroundings gathers the display variables
 * and program locations, and ChoosePanelProgram picks an executable panel from them. SpawnPanel
 * runs it and waits for its first process, and OpenControlPanel chains these steps and maps the
 * outcome to an ASIO error code.
 */
#include "drivers/common/ControlPanel.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

// Passed to posix_spawn, so the panel inherits the host's environment, DISPLAY and WAYLAND_DISPLAY
// included.
extern char** environ;

namespace quenthal::drivers {

namespace {
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable is nullopt, kept apart from a set but empty one; ChoosePanelProgram treats
    // both as no display.
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // A path without a slash lies in the current directory; "/usr/bin/quenthal-cli" gives
    // "/usr/bin".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// access with X_OK checks that the file is executable for the process's real user ID.
bool IsExecutableFile(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }
}  // namespace

TPanelKey TPanelKey::Integer(std::string name, int64_t low, int64_t high, int64_t value) {
    // Integer("Period", 64, 65536, 1024) gives Allowed "64..65536" and Value "1024".
    return {std::move(name), "integer", std::to_string(low) + ".." + std::to_string(high), std::to_string(value)};
}

TPanelKey TPanelKey::Choice(std::string name, const std::vector<std::pair<std::string, std::string>>& items,
                            std::string value) {
    std::string choices;
    for (const auto& [itemValue, label] : items) {
        // '|' goes only between items, so {{"1","on"},{"0","off"}} becomes "1=on|0=off".
        if (!choices.empty()) choices += '|';
        choices += itemValue + "=" + label;
    }
    return {std::move(name), "choice", std::move(choices), std::move(value)};
}

TPanelKey TPanelKey::Text(std::string name, std::string value) {
    return {std::move(name), "text", {}, std::move(value)};
}

TPanelKey TPanelKey::File(std::string name, std::string filter, std::string value) {
    return {std::move(name), "file", std::move(filter), std::move(value)};
}

std::vector<std::string> PanelArguments(const TPanelRequest& request) {
    std::vector<std::string> arguments{"--detach", "--ini", request.IniPath, "--section", request.Section,
                                       "--title", request.Title};
    // Each key adds exactly five arguments, an empty Allowed included, so the panel can read fixed
    // groups after every --key.
    for (const TPanelKey& key : request.Keys)
        arguments.insert(arguments.end(), {"--key", key.Name, key.Kind, key.Allowed, key.Value});
    return arguments;
}

TPanelSurroundings CurrentPanelSurroundings() {
    TPanelSurroundings surroundings;
    surroundings.Display = Environment("DISPLAY");
    surroundings.WaylandDisplay = Environment("WAYLAND_DISPLAY");
    char path[PATH_MAX];
    // readlink writes no terminator, so the returned length is used; on failure ExecutablePath
    // stays empty and the candidate beside the program is skipped.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) surroundings.ExecutablePath.assign(path, static_cast<size_t>(length));
    surroundings.InstallBinFolder = QUENTHAL_INSTALL_BIN_DIR;
    return surroundings;
}

std::optional<std::string> ChoosePanelProgram(const TPanelSurroundings& surroundings) {
    // Either an X11 or a Wayland display counts, but only when its variable is set and non-empty.
    const bool display = (surroundings.Display && !surroundings.Display->empty()) ||
                         (surroundings.WaylandDisplay && !surroundings.WaylandDisplay->empty());
    if (!display) return std::nullopt;
    std::vector<std::string> candidates;
    if (!surroundings.ExecutablePath.empty())
        candidates.push_back(FolderOf(surroundings.ExecutablePath) + "/" + kPanelProgramName);
    if (!surroundings.InstallBinFolder.empty())
        candidates.push_back(surroundings.InstallBinFolder + "/" + kPanelProgramName);
    // The first executable candidate wins, so a panel beside the running program is preferred over
    // the installed one.
    for (const std::string& candidate : candidates)
        if (IsExecutableFile(candidate)) return candidate;
    return std::nullopt;
}

bool SpawnPanel(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // posix_spawn takes char* const[]; the pointers stay valid because program and arguments
    // outlive the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The host's open files (a WAV file being written, a server's socket) are none of the panel's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno; nonzero means there is no
    // child to wait for.
    if (spawned != 0) return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it, such as the command line's SIGINT handler;
    // any other failure gives false.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    // A panel killed by a signal or exiting nonzero counts as a failure to start.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TAsioError OpenControlPanel(const TPanelRequest& request) {
    const auto program = ChoosePanelProgram(CurrentPanelSurroundings());
    if (!program) return kAsioNotPresent;
    // A failed spawn is reported the same way as a missing panel program.
    return SpawnPanel(*program, PanelArguments(request)) ? kAsioOK : kAsioNotPresent;
}

}  // namespace quenthal::drivers
