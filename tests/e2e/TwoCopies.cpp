// Runs the game twice on one data folder: the second copy must refuse to start, saying why on
// standard error and in the log, while the first holds the folder; once the first is killed (a
// crash), a new copy starts, since the kernel dropped the lock with the process.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts the game with these arguments; its standard error goes to `errFile` when given.
pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& errFile = {}) {
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    if (!errFile.empty()) {
        const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::perror("execv");
    ::_exit(127);
}

int ExitStatus(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "two copies: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s GAME WORK_FOLDER HOLD_SCRIPT\n", argv[0]);
        return 2;
    }
    const std::string game = argv[1];
    const std::filesystem::path work = argv[2];
    const std::filesystem::path data = work / "data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(work);
    const std::vector<std::string> quick = {game, "--showcase", "--headless", "--frames",
                                            "1",  "--data-dir", data.string()};

    const pid_t first = Start({game, "--showcase", "--headless", "--clock", "real", "--data-dir",
                               data.string(), "--script", argv[3]});
    // The lock file names its holder once the lock is taken.
    const std::string firstPid = std::to_string(first) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadText(data / "kivobeats.lock") != firstPid) {
        int status = 0;
        if (::waitpid(first, &status, WNOHANG) == first) {
            return Fail("the first copy ended before it held the folder");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(first, SIGKILL);
            return Fail("the first copy never locked its data folder");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const std::filesystem::path errFile = work / "second.err";
    const int secondStatus = ExitStatus(Start(quick, errFile));
    const std::string err = ReadText(errFile);
    const std::string log = ReadText(data / "kivobeats.log");
    ::kill(first, SIGKILL);
    ExitStatus(first);
    std::fprintf(stderr, "second copy (status %d) said:\n%s", secondStatus, err.c_str());

    const std::string expected = "another running copy of Kivo Beats (process " +
                                 std::to_string(first) + ") is using this data folder";
    if (secondStatus == 0) {
        return Fail("the second copy ran on a folder in use");
    }
    if (err.find(expected) == std::string::npos || err.find("--data-dir") == std::string::npos) {
        return Fail("the second copy did not say on standard error why it stopped");
    }
    if (log.find(expected) == std::string::npos) {
        return Fail("the log does not say why the second copy stopped");
    }
    // Killed, the first copy left no lock behind.
    const int thirdStatus = ExitStatus(Start(quick));
    if (thirdStatus != 0) {
        return Fail("a copy after the killed one failed with status " +
                    std::to_string(thirdStatus));
    }
    return 0;
}
