#pragma once
// Runs quenthal-cli as a user would, in a folder of its own: the program copied to <root>/bin (so
// its Qth.ini lies beside it, a portable install), a home with its documents folder, and a
// configuration folder for the drivers. Nothing of the machine's user is read or written.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace quenthal::cli::test {

struct TRunResult {
    int ExitCode = -1;      // -1: ended by a signal or did not end in time
    int Signal = 0;
    std::string Out, Err;
};

class TCliFolder {
public:
    TCliFolder();
    ~TCliFolder();
    const std::string& Root() const { return FRoot; }
    std::string Path(const std::string& relative) const { return FRoot + "/" + relative; }
    // The Qth.ini beside the program (none at the start).
    void WriteQthIni(const std::string& text) const;
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    // Every file below the root with its size, the program itself left out.
    std::map<std::string, uintmax_t> Files() const;

    // Runs the program to its end (killed after `limit`).
    TRunResult Run(const std::vector<std::string>& args, std::chrono::seconds limit = std::chrono::seconds(120)) const;
    // Starts it in the background; Wait collects it.
    pid_t Start(const std::vector<std::string>& args) const;
    TRunResult Wait(pid_t pid, std::chrono::seconds limit) const;

private:
    std::string FRoot;
};

}  // namespace quenthal::cli::test
