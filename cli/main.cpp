// quenthal-cli: the generator's window driven from a terminal, for scripts and test benches.
#include "cli/CliArguments.h"
#include "cli/Commands.h"
#include "platform/Folders.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void OnInterrupt(int) { quenthal::cli::InterruptRequested().store(true); }

}  // namespace

int main(int argc, char** argv) {
    using namespace quenthal;
    using namespace quenthal::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::printf("%s", UsageText().c_str());
        return 0;
    }
    // The user's folders as they are now: a render points XDG_CONFIG_HOME elsewhere for its driver.
    SetFolders(TFolders::RootsFromEnvironment());

    // The first Ctrl-C stops the output with its fade-out; a second one ends the program at once.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    try {
        const TOptions options = ParseArguments(args);
        return RunCommand(options);
    } catch (const EUsage& bad) {
        std::fprintf(stderr, "quenthal-cli: %s\n", bad.what());
        const auto named = args.empty() ? std::nullopt : CommandNamed(args[0]);
        if (named)
            std::fprintf(stderr, "%s\n", UsageLine(*named).c_str());
        else
            std::fprintf(stderr, "%s", UsageText().c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quenthal-cli: %s\n", error.what());
        return 1;
    }
}
