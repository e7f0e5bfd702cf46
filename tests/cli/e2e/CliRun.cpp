/*
 * Builds a throwaway folder tree under the system temp directory, copies the CLI program into its
 * bin folder and runs it there with HOME, XDG_CONFIG_HOME, TMPDIR and LANG pointed into that tree.
 * Start spawns the program with stdout and stderr sent to run.out and run.err at the root. Wait
 * polls until the program ends or kills it at the time limit, then reads those two files back. Run
 * is Start followed by Wait, and the destructor deletes the whole tree.
 */
#include "tests/cli/e2e/CliRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The process environment; Start copies it and replaces some of its entries.
extern char** environ;

namespace quenthal::cli::test {

namespace fs = std::filesystem;

TCliFolder::TCliFolder() {
    // mkdtemp fills in the XXXXXX in place with a unique name and creates the folder, which is why
    // the pattern is passed through data() rather than as a literal.
    std::string pattern = fs::temp_directory_path().string() + "/quenthal-cli-test.XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FRoot = pattern;
    fs::create_directories(Path("bin"));
    fs::create_directories(Path("home"));
    fs::create_directories(Path("config/Quenthal"));
    // copy_file throws when the program given by QUENTHAL_CLI_PROGRAM is absent, so a missing
    // build fails at construction rather than in a run.
    fs::copy_file(QUENTHAL_CLI_PROGRAM, Path("bin/quenthal-cli"));
}

TCliFolder::~TCliFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(FRoot, ignored);
}

void TCliFolder::WriteQthIni(const std::string& text) const { WriteFile("bin/Qth.ini", text); }

void TCliFolder::WriteFile(const std::string& relative, const std::string& bytes) const {
    // Parent folders are made first so a nested path such as "config/Quenthal/x.ini" works on a
    // fresh tree; trunc replaces any earlier content.
    fs::create_directories(fs::path(Path(relative)).parent_path());
    std::ofstream(Path(relative), std::ios::binary | std::ios::trunc) << bytes;
}

std::string TCliFolder::ReadFile(const std::string& relative) const {
    // A file that cannot be opened yields an empty string, so a run that printed nothing reads
    // back as "".
    std::ifstream file(Path(relative), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::map<std::string, uintmax_t> TCliFolder::Files() const {
    std::map<std::string, uintmax_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(FRoot)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), FRoot).string();
        // Leaves out the copied program and every root-level name starting with "run." (run.out,
        // run.err), so a test sees only what the program itself wrote; directories are not listed.
        if (relative == "bin/quenthal-cli" || relative.rfind("run.", 0) == 0) continue;
        files[relative] = entry.file_size();
    }
    return files;
}

pid_t TCliFolder::Start(const std::vector<std::string>& args) const {
    std::vector<std::string> environment;
    // The goto jumps past push_back for each variable set again below; LC_ALL and LC_MESSAGES are
    // dropped and not set again, so LANG=C alone decides the locale.
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        for (const char* replaced : {"HOME=", "XDG_CONFIG_HOME=", "LANG=", "LC_ALL=", "LC_MESSAGES=", "TMPDIR="})
            if (entry.rfind(replaced, 0) == 0) goto skip;
        environment.push_back(entry);
    skip:;
    }
    environment.push_back("HOME=" + Path("home"));
    environment.push_back("XDG_CONFIG_HOME=" + Path("config"));
    environment.push_back("LANG=C");
    environment.push_back("TMPDIR=" + Path("tmp"));
    // Made before the spawn because TMPDIR points here; Wait removes it after each run.
    fs::create_directories(Path("tmp"));
    // envp and argv hold raw pointers into environment, program and copies, which must stay alive
    // until posix_spawn has returned.
    std::vector<char*> envp, argv;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = Path("bin/quenthal-cli");
    argv.push_back(program.data());
    // A mutable copy, because argv needs char* and args is const.
    std::vector<std::string> copies = args;
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, fd 1 and fd 2 are opened on these files, truncated on each start.
    posix_spawn_file_actions_addopen(&actions, 1, Path("run.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, Path("run.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno; the file actions are
    // destroyed before the check so they are released on both paths.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("posix_spawn failed");
    return pid;
}

TRunResult TCliFolder::Wait(pid_t pid, std::chrono::seconds limit) const {
    TRunResult result;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // With WNOHANG, waitpid returns 0 while the child still runs, and the loop continues.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.Err = "did not end in time\n";
            break;
        }
        // Polls every 20 ms; a 120 s limit allows about 6000 checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // An exit of 3 gives ExitCode 3 and Signal 0; a timeout leaves ExitCode at -1 and gives Signal
    // 9, even if the child exited on its own just after the deadline.
    if (WIFEXITED(status) && result.Err.empty()) result.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
    result.Out = ReadFile("run.out");
    // Appended, so the timeout message stays ahead of whatever the program wrote to stderr.
    result.Err += ReadFile("run.err");
    std::error_code ignored;
    // Clears tmp so the next Start begins with an empty temp folder.
    fs::remove_all(Path("tmp"), ignored);
    return result;
}

TRunResult TCliFolder::Run(const std::vector<std::string>& args, std::chrono::seconds limit) const {
    return Wait(Start(args), limit);
}

}  // namespace quenthal::cli::test
